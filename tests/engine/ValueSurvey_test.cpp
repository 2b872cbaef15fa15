// The read of a table's values before its definition: a repeated key value
// is found however small the budget of values held at once, and texts are
// measured in UTF-16 code units.

#include "StageFixture.h"
#include "engine/ValueSurvey.h"

using namespace stagetest;

namespace {

class ValueSurvey : public StageTest {
protected:
    // src.dbm, built from `sql`, open for the survey.
    TZConnection& Source(const std::vector<std::string>& sql)
    {
        RunSql(File("src.dbm"), sql);
        source.Protocol = "sqlite-3";
        source.Database = File("src.dbm");
        source.Connect();
        return source;
    }

    TZConnection source;
};

TEST_F(ValueSurvey, RepeatsAreFoundWithinAnyBudget)
{
    // 3000 rows whose keys are a permutation of 1..3000 (x * 7 mod 3001 is one).
    TZConnection& source = Source(
        {"CREATE TABLE T (Id INTEGER, Name VARCHAR(5))",
         "INSERT INTO T WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000) "
         "SELECT x * 7 % 3001, 'n' || x FROM c"});
    struct Case {
        const char* name;
        std::string change;  // applied before the read, on top of the earlier ones
        std::optional<std::int64_t> repeated;
    } cases[] = {
        {"unique", "", std::nullopt},
        {"one value twice", "UPDATE T SET Id = 1234 WHERE Id = 99", 1234},
        {"values beyond 32 bits", "UPDATE T SET Id = 5000000000 WHERE Id IN (1234, 7)", 5000000000},
        {"two nulls count as two zeros", "UPDATE T SET Id = NULL WHERE Id IN (5000000000, 8)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.change.empty())
            source.ExecuteDirect(c.change);
        for (std::size_t budget : {std::size_t(1) << 21, std::size_t(64), std::size_t(7)}) {
            TValueSurveyRequest request;
            request.KeyField = 0;
            request.KeyBudget = budget;
            EXPECT_EQ(SurveyValues(source, "SELECT * FROM T", request).RepeatedKey, c.repeated) << budget;
        }
    }
}

TEST_F(ValueSurvey, TextsAreMeasuredInUtf16Units)
{
    // "é" is one unit in two bytes, "€" one in three, "🍺" two in four.
    TZConnection& source =
        Source({"CREATE TABLE T (A VARCHAR(2), B VARCHAR(2), C VARCHAR(2))",
                "INSERT INTO T VALUES ('ab', 'caf\xC3\xA9', '\xF0\x9F\x8D\xBA\xE2\x82\xAC'), "
                "(NULL, 'x', '\xF0\x9F\x8D\xBA\xF0\x9F\x8D\xBA'), ('abcdef', '', NULL)"});
    TValueSurveyRequest request;
    request.TextFields = {0, 1, 2};
    TValueSurvey survey = SurveyValues(source, "SELECT * FROM T", request);
    EXPECT_EQ(survey.LongestText, (std::vector<int>{6, 4, 4}));
    EXPECT_FALSE(survey.RepeatedKey);
}

}  // namespace

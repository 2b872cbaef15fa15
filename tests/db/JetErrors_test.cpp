// A failure of the Jet library leaves the "ado" driver as the access layer's
// exception of its kind, its message kept and put after the caller's context.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db/DbError.h"
#include "db/jet/JetErrors.h"

namespace {

// What a thrown exception is, most derived first.
std::string KindOf(const std::function<void()>& throwing, std::string* message)
{
    // Returns "nothing" if nothing is thrown and "something else" for an exception of another
    // type, leaving message unset in both cases; a password error's label also gives its Missing
    // flag and FileName.
    try {
        throwing();
    } catch (const EPasswordError& e) {
        *message = e.what();
        return std::string("password, ") + (e.Missing ? "missing" : "wrong") + ", " + e.FileName;
    } catch (const EStoreFault& e) {
        *message = e.what();
        return "store fault";
    } catch (const EDatabaseError& e) {
        *message = e.what();
        return "database error";
    } catch (...) {
        return "something else";
    }
    return "nothing";
}

TEST(JetErrors, EachKindBecomesItsExceptionWithTheMessageKept)
{
    // Going by the cases, the first text is put before the error's message of any kind, the second
    // only before a Fault's message, and the third is the file name.
    const JetErrorContext opening{"Cannot open the Harrow map ", "", "map.mdb"};
    const JetErrorContext writing{"", "Cannot write the Harrow map map.mdb: ", ""};
    struct Case {
        jet::Error error;
        JetErrorContext context;
        const char* kind;
        const char* message;
    } cases[] = {
        {jet::Error("map.mdb: not an Access (Jet) database"), opening, "database error",
         "Cannot open the Harrow map map.mdb: not an Access (Jet) database"},
        {jet::Error(jet::ErrorKind::Misuse, "no table named Rooms"),
         {},
         "database error",
         "no table named Rooms"},
        {jet::Error(jet::ErrorKind::Misuse, "the row would duplicate a key"), writing, "database error",
         "the row would duplicate a key"},
        {jet::Error(jet::ErrorKind::Fault, "cannot write page 9: No space left on device"), writing,
         "store fault", "Cannot write the Harrow map map.mdb: cannot write page 9: No space left on device"},
        {jet::Error(jet::ErrorKind::Fault, "cannot read back page 3"),
         {},
         "store fault",
         "cannot read back page 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string message;
        EXPECT_EQ(KindOf([&] { ThrowDatabaseError(c.error, c.context); }, &message), c.kind);
        EXPECT_EQ(message, c.message);
    }
}

TEST(JetErrors, APasswordErrorNamesTheMapAndWhetherThePasswordWasMissing)
{
    const JetErrorContext opening{"Cannot open the Harrow map ", "", "map.mdb"};
    for (const bool missing : {true, false}) {
        std::string message;
        const std::string kind = KindOf(
            [&] {
                // CallJet runs the callable under the context; a jet::PasswordError thrown in it
                // comes out as EPasswordError, keeping its Missing flag and taking the file name
                // from the context.
                CallJet([&]() -> int { throw jet::PasswordError("map.mdb: protected", missing); }, opening);
            },
            &message);
        EXPECT_EQ(kind, std::string("password, ") + (missing ? "missing" : "wrong") + ", map.mdb");
        EXPECT_EQ(message, "Cannot open the Harrow map map.mdb: protected");
    }
}

}  // namespace

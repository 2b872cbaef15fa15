/*
 * Builds a new Jet 4 file in the order a caller drives it. Create writes the header page and the
 * system tables. CreateTable checks the request, lays out the columns, takes a TDEF page and a
 * usage-map holder page, and adds the table's catalogue and permission rows. Insert and
 * CreateIndex hand the work to Table and track how many index-key bytes are held in memory,
 * spilling every table's keys to the scratch file when the budget is passed. Close flushes the
 * pages, builds the indexes, drops the scratch file, then writes the usage maps, the table
 * definitions and the global map.
 */
#include "jet/write/DatabaseWriter.h"

#include <algorithm>
#include <ctime>

#include "jet/write/Catalog.h"
#include "jet/write/HeaderPage.h"
#include "jet/format/IndexKey.h"
#include "jet/write/Layout.h"
#include "jet/write/MapWriter.h"
#include "jet/write/Properties.h"
#include "jet/format/TextEncode.h"
#include "platform/Time.h"
#include "util/AsciiCase.h"

namespace jet::write {
namespace {

constexpr std::size_t kMaxNameLength = 64;
constexpr std::size_t kMaxColumns = 255;
constexpr std::size_t kMaxIndexes = 32;
constexpr std::size_t kMaxIndexColumns = 10;
constexpr std::uint16_t kMaxTextCharacters = 255;
constexpr std::uint8_t kMaxDecimalPrecision = 28;
constexpr double kUnixEpochAsJetDate = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
// Estimated index bytes per index page, used to keep room for the indexes below 2 GB.
constexpr std::size_t kIndexBytesPerPage = 2000;
// The fixed part of Reserve(): pages kept back for Close whatever the table and key counts.
constexpr std::uint32_t kClosingPages = 64;
constexpr std::uint8_t kBooleanTrue = 0x01;

// The result counts days, with the time of day as the fraction. The local calendar time is read
// back as if it were UTC, so the stored value shows local wall-clock time. Unix second 0 gives
// 25569.0, and noon one day later gives 25570.5.
double NowAsJetDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    platform::LocalCalendar(now, local);
    const std::time_t asUtc = platform::SecondsFromUtc(local);  // local wall-clock time, as Access stores it
    return kUnixEpochAsJetDate + static_cast<double>(asUtc) / kSecondsPerDay;
}

// Lengths are counted in UTF-16 code units, so a character outside the Basic Multilingual Plane
// uses two of the 64. Control characters below 0x20 are refused along with . ! ` [ and ].
void CheckName(const std::string& what, const std::string& name)
{
    const std::u16string n = Utf8ToUtf16(name);
    if (n.empty())
        throw Error(ErrorKind::Misuse, what + " name is empty");
    if (n.size() > kMaxNameLength)
        throw Error(ErrorKind::Misuse, what + " name \"" + name + "\" is longer than " +
                                           std::to_string(kMaxNameLength) + " characters");
    if (n.front() == u' ')
        throw Error(ErrorKind::Misuse, what + " name \"" + name + "\" starts with a space");
    for (char16_t c : n)
        if (c < 0x20 || c == u'.' || c == u'!' || c == u'`' || c == u'[' || c == u']')
            throw Error(ErrorKind::Misuse,
                        what + " name \"" + name + "\" holds a character Access does not allow in names");
}

// Text sizes are stored in bytes, two per character, so a 50-character column gets size 100. Memo
// and Ole get size 0 with no fixed flag, so they are variable-length.
ColumnShape ShapeOf(const NewColumn& c)
{
    using T = JetType;
    switch (c.type) {
    case T::Text:
        if (c.fixedText)
            return {c.name, T::Text, static_cast<std::uint16_t>(2 * c.textLength), kColFixed};
        return {c.name, T::Text, static_cast<std::uint16_t>(2 * c.textLength), 0,
                static_cast<std::uint8_t>(c.unicodeCompression ? kColExtCompress : 0)};
    case T::Memo:
    case T::Ole:
        return {c.name, c.type, 0, 0};
    case T::Boolean:
        return {c.name, c.type, 1, kColFixed};  // its value lives in the null mask
    case T::Decimal:
        return {c.name, c.type, TypeInfo(c.type).fixedSize, kColFixed, 0, c.precision, c.scale};
    case T::Long:
        // An AutoNumber is still a fixed 4-byte-class Long column; only the extra flag marks it.
        return {c.name, c.type, TypeInfo(c.type).fixedSize,
                static_cast<std::uint8_t>(kColFixed | (c.autoNumber ? kColAutoLong : 0))};
    default:  // Byte, Integer, Single, Currency, Double, Date/Time
        return {c.name, c.type, TypeInfo(c.type).fixedSize, kColFixed};
    }
}

}  // namespace

DatabaseWriter::~DatabaseWriter() = default;

// The page limit is set before the file is created. The page count is moved to kFirstFreePage so
// that allocation starts after the fixed pages. The writer is moved into *out only after every
// step succeeds, so a throw leaves *out untouched.
void DatabaseWriter::Create(const std::string& path, std::unique_ptr<DatabaseWriter>* out,
                            std::uint32_t pageLimit)
{
    std::unique_ptr<DatabaseWriter> db(new DatabaseWriter());
    db->file_.SetPageLimit(pageLimit);
    db->file_.Create(path);
    db->spill_ = std::make_unique<SpillFile>(path);
    db->file_.Write(kHeaderPage, BuildHeaderPage(kCreationDate, kEngineBuild));
    db->file_.SetPageCount(kFirstFreePage);
    BuildSystemTables(db->file_, &db->systemTables_);
    *out = std::move(db);
}

// Each call rewrites the whole header page, so the last password given is the one kept. Both the
// UTF-16 copy and the built page are zeroed; the Wipe guard zeroes the page even when Write
// throws.
void DatabaseWriter::SetPassword(const std::string& password)
{
    if (closed_)
        throw Error(ErrorKind::Misuse, "SetPassword: the database is closed");
    std::u16string units = Utf8ToUtf16(password);
    if (units.size() > kMaxPasswordUnits)
        throw Error(ErrorKind::Misuse,
                    "a database password holds at most " + std::to_string(kMaxPasswordUnits) + " characters");
    Bytes page = BuildHeaderPage(kCreationDate, kEngineBuild, units);
    std::fill(units.begin(), units.end(), u'\0');
    // The page holds the password, masked: wiped whether or not it was written.
    struct Wipe {
        Bytes& bytes;
        ~Wipe() { std::fill(bytes.begin(), bytes.end(), '\0'); }
    } wipe{page};
    file_.Write(kHeaderPage, page);
}

// Pages held back so that Close can still write indexes, maps and definitions under the page
// limit. For example, 2 tables and 100000 key bytes give 64 + 50 + 8 = 122 pages.
std::uint32_t DatabaseWriter::Reserve() const
{
    return static_cast<std::uint32_t>(kClosingPages + keyBytes_ / kIndexBytesPerPage +
                                      4 * userTables_.size());
}

// Linear scan with ASCII-only case folding, so non-ASCII letters must match exactly.
Table* DatabaseWriter::FindUserTable(const std::string& name)
{
    const std::string folded = AsciiLower(name);
    for (auto& t : userTables_)
        if (AsciiLower(t->name()) == folded)
            return t.get();
    return nullptr;
}

const Table* DatabaseWriter::FindTable(const std::string& name) const
{
    // FindUserTable changes nothing, so the const_cast only serves to share the lookup.
    return const_cast<DatabaseWriter*>(this)->FindUserTable(name);
}

void DatabaseWriter::CreateTable(const NewTable& wanted)
{
    if (closed_)
        throw Error(ErrorKind::Misuse, "the database is already closed");
    CheckName("table", wanted.name);
    // Names are unique among all tables, the system tables included, as
    // Access compares them (case ignored).  A name that merely begins like
    // theirs ("MSys") is an ordinary user table: system tables are told by
    // their catalogue flags, and a user table's are clear.
    if (const Table* clash = FindUserTable(wanted.name))
        throw Error(ErrorKind::Misuse, "a table named " + clash->name() + " already exists");
    for (const auto& system : systemTables_)
        if (AsciiLower(system->name()) == AsciiLower(wanted.name))
            throw Error(ErrorKind::Misuse,
                        "the name " + wanted.name + " is taken by the system table " + system->name());
    if (wanted.columns.empty() || wanted.columns.size() > kMaxColumns)
        throw Error(ErrorKind::Misuse, "table " + wanted.name + " must have 1 to 255 columns");
    std::vector<ColumnShape> shapes;
    for (std::size_t i = 0; i < wanted.columns.size(); ++i) {
        const NewColumn& c = wanted.columns[i];
        CheckName("column", c.name);
        for (std::size_t j = 0; j < i; ++j)
            if (AsciiLower(wanted.columns[j].name) == AsciiLower(c.name))
                throw Error(ErrorKind::Misuse, "table " + wanted.name + " has two columns named " + c.name);
        if (c.type == JetType::Text && (c.textLength == 0 || c.textLength > kMaxTextCharacters))
            throw Error(ErrorKind::Misuse,
                        "column [" + c.name + "]: text length must be 1 to 255 characters");
        if (c.autoNumber && c.type != JetType::Long)
            throw Error(ErrorKind::Misuse,
                        "column [" + c.name + "]: only a Long Integer column can be an AutoNumber");
        if (c.type == JetType::Decimal &&
            (c.precision < 1 || c.precision > kMaxDecimalPrecision || c.scale > c.precision))
            throw Error(ErrorKind::Misuse, "column [" + c.name + "]: a Decimal holds 1 to " +
                                               std::to_string(kMaxDecimalPrecision) +
                                               " digits, at most as many after the point");
        const JetType t = c.type;
        // Relies on the order of JetType: any type after Memo other than Decimal is refused, as is
        // Binary.
        if (t == JetType::Binary ||
            (static_cast<int>(t) > static_cast<int>(JetType::Memo) && t != JetType::Decimal))
            throw Error(ErrorKind::Misuse, "column [" + c.name + "]: this column type is not supported");
        shapes.push_back(ShapeOf(c));
    }
    TableDef def;
    def.tableType = 'N';
    LayOutColumns(def, shapes, true);
    const std::uint32_t reserve = Reserve();
    std::uint32_t tdefPage = 0, holderPage = 0;
    // Both pages are taken now so that the table's id, its TDEF page number, is known before any
    // row is written. The definition itself is written there at Close.
    file_.Allocate(&tdefPage, reserve);
    file_.Allocate(&holderPage, reserve);
    auto table = std::make_unique<Table>(wanted.name, def, tdefPage);
    table->SetSpill(spill_.get());

    std::vector<ColumnProperties> props;
    // Tracks the highest AutoNumber seed minus one and stays -1 when there is none. It is stored
    // only when above 0: a seed of 1 gives 0 and leaves the definition untouched, while a seed of
    // 100 stores 99.
    std::int64_t autoStart = -1;
    for (std::size_t i = 0; i < wanted.columns.size(); ++i) {
        const NewColumn& c = wanted.columns[i];
        ColumnExtras& x = table->extras()[i];
        x.required = c.required;
        x.defaultValue = c.defaultValue;
        x.autoNumber = c.autoNumber;
        if (c.autoNumber)
            autoStart = std::max<std::int64_t>(autoStart, static_cast<std::int64_t>(c.autoSeed) - 1);
        // Every column gets an entry, with an empty property list when it is neither required nor
        // has a default.
        ColumnProperties cp{c.name, {}};
        if (c.required)
            cp.properties.push_back(
                {"Required", JetType::Boolean, Bytes(1, static_cast<char>(kBooleanTrue))});
        if (c.defaultValue)
            cp.properties.push_back({"DefaultValue", JetType::Memo, EncodeUtf16(*c.defaultValue)});
        props.push_back(std::move(cp));
    }
    if (autoStart > 0)
        table->def().autoNumber = static_cast<std::uint32_t>(autoStart);

    const auto id = static_cast<std::int32_t>(tdefPage);
    // Only a catalogue failure gets the table name added to its message; the ACE inserts below
    // throw as they are.
    try {
        Catalog().Insert(file_, reserve,
                         CatalogRowForTable(id, wanted.name, NowAsJetDate(), BuildPropertyBlob(props)));
    } catch (const Error& e) {
        throw e.WithContext("cannot add table " + wanted.name + " to the catalogue: ");
    }
    Aces().Insert(file_, reserve, AceRow(id, kSidAdmin, kNewTableAcm, false));
    Aces().Insert(file_, reserve, AceRow(id, kSid0201, kNewTableAcm, false));
    // userTables_ and holderPages_ grow together, so WriteMaps can pair them by index.
    userTables_.push_back(std::move(table));
    holderPages_.push_back(holderPage);
}

void DatabaseWriter::CreateIndex(const std::string& tableName, const NewIndex& wanted)
{
    if (closed_)
        throw Error(ErrorKind::Misuse, "the database is already closed");
    Table* table = FindUserTable(tableName);
    if (table == nullptr)
        throw Error(ErrorKind::Misuse, "no table named " + tableName);
    CheckName("index", wanted.name);
    if (table->indexes().size() >= kMaxIndexes)
        throw Error(ErrorKind::Misuse,
                    "table " + tableName + " already has " + std::to_string(kMaxIndexes) + " indexes");
    if (wanted.columns.empty() || wanted.columns.size() > kMaxIndexColumns)
        throw Error(ErrorKind::Misuse, "index " + wanted.name + " must have 1 to 10 columns");
    for (const IndexState& other : table->indexes()) {
        if (AsciiLower(other.name) == AsciiLower(wanted.name))
            throw Error(ErrorKind::Misuse,
                        "table " + tableName + " already has an index named " + wanted.name);
        // Only one primary key is allowed per table, however the existing one was named.
        if (wanted.primaryKey && other.logicalType == kLogicalPrimary)
            throw Error(ErrorKind::Misuse, "table " + tableName + " already has a primary key");
    }
    IndexState index;
    index.name = wanted.name;
    index.logicalType = wanted.primaryKey ? kLogicalPrimary : kLogicalNormal;
    index.def.flags = kIdxJet4;
    // A primary key always gets the unique and required flags, whatever `wanted.unique` says.
    if (wanted.primaryKey)
        index.def.flags |= kIdxUnique | kIdxRequired;
    if (wanted.unique)
        index.def.flags |= kIdxUnique;
    for (const NewIndexKey& k : wanted.columns) {
        const int number = table->FindColumn(k.column);
        if (number < 0)
            throw Error(ErrorKind::Misuse,
                        "index " + wanted.name + ": table " + tableName + " has no column " + k.column);
        for (const IndexColumnDef& ic : index.def.columns)
            if (ic.column == number)
                throw Error(ErrorKind::Misuse,
                            "index " + wanted.name + " names column " + k.column + " twice");
        index.def.columns.push_back({static_cast<std::uint16_t>(number), k.ascending});
    }
    // Snapshots taken so that only this index's change is added to the totals afterwards.
    const std::size_t before = table->IndexKeyBytes();
    const std::size_t heldBefore = table->HeldKeyBytes();
    // The new index's keys take what the budget has left, and at least a quarter of it.
    const std::size_t budget =
        std::max(keyMemory_ > heldKeyBytes_ ? keyMemory_ - heldKeyBytes_ : 0, keyMemory_ / 4);
    table->AddIndex(file_, std::move(index), budget);
    // keyBytes_ grows with every key and is not reduced by spilling; it feeds Reserve().
    keyBytes_ += table->IndexKeyBytes() - before;
    KeepKeysInBudget(heldBefore, *table);
}

void DatabaseWriter::Insert(const std::string& tableName, const std::vector<Value>& values)
{
    const Table* table = FindTable(tableName);
    if (table == nullptr)
        throw Error(ErrorKind::Misuse, "no table named " + tableName);
    Insert(*table, values);
}

void DatabaseWriter::Insert(const Table& which, const std::vector<Value>& values)
{
    if (closed_)
        throw Error(ErrorKind::Misuse, "the database is already closed");
    // Matched by address, so a Table from another writer, or a copy of one, is refused.
    Table* table = nullptr;
    for (auto& t : userTables_)
        if (t.get() == &which)
            table = t.get();
    if (table == nullptr)
        throw Error(ErrorKind::Misuse, "the table is not one of this database's");
    const std::size_t before = table->IndexKeyBytes();
    const std::size_t heldBefore = table->HeldKeyBytes();
    table->Insert(file_, Reserve(), values);
    keyBytes_ += table->IndexKeyBytes() - before;
    KeepKeysInBudget(heldBefore, *table);
}

// The held total is updated with this table's change alone; the sum is added before the
// subtraction to keep the unsigned arithmetic from going below zero. Once the total passes the
// budget, every user table spills its keys, not only this one, and the count restarts at 0.
void DatabaseWriter::KeepKeysInBudget(std::size_t heldBefore, Table& table)
{
    heldKeyBytes_ = heldKeyBytes_ + table.HeldKeyBytes() - heldBefore;
    if (heldKeyBytes_ <= keyMemory_)
        return;
    for (auto& t : userTables_)
        t->SpillKeys();
    heldKeyBytes_ = 0;
    ++keySpills_;
}

// The new limit is only checked at the next Insert or CreateIndex; nothing is spilled here.
void DatabaseWriter::SetKeyMemory(std::size_t bytes)
{
    keyMemory_ = bytes;
}

void DatabaseWriter::Close()
{
    if (closed_)
        return;
    // Set first, so that a second call returns at once even if this one threw part way through.
    closed_ = true;
    for (auto& t : userTables_)
        t->Flush(file_);
    for (auto& t : systemTables_)
        t->Flush(file_);
    // Indexes are built only after every table's data pages are flushed, including the system
    // tables that gained catalogue and ACE rows. Reserve 0 lets them use the pages kept back.
    for (auto& t : userTables_)
        t->BuildIndexes(file_, 0);
    for (auto& t : systemTables_)
        t->BuildIndexes(file_, 0);
    // The scratch runs are merged by BuildIndexes, so the spill file is dropped only after it.
    spill_.reset();
    WriteMaps();
    WriteTableDefinitions();
    WriteGlobalMap();
    file_.Close();
}

// All system tables share one holder page, while each user table has its own from CreateTable.
void DatabaseWriter::WriteMaps()
{
    std::vector<Table*> system;
    for (auto& t : systemTables_)
        system.push_back(t.get());
    WriteMapHolder(file_, kSystemMapHolderPage, system);
    for (std::size_t i = 0; i < userTables_.size(); ++i)
        WriteMapHolder(file_, holderPages_[i], {userTables_[i].get()});
}

void DatabaseWriter::WriteTableDefinitions()
{
    // The index lists are rebuilt from the index states, with logical index k pointing at real
    // index k before sorting. When engineOrder is set, used only for system tables, the long-value
    // maps are ordered by column name, and stable_sort keeps equal names in place.
    auto write = [&](Table& t, bool engineOrder) {
        TableDef& def = t.def();
        def.real.clear();
        def.logical.clear();
        for (std::size_t k = 0; k < t.indexes().size(); ++k) {
            const IndexState& idx = t.indexes()[k];
            def.real.push_back(idx.def);
            def.logical.push_back(
                {idx.name, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(k), idx.logicalType});
        }
        SortLogicalIndexes(def.logical);
        if (engineOrder) {
            std::stable_sort(def.lvMaps.begin(), def.lvMaps.end(),
                             [&](const LongValueMapsDef& a, const LongValueMapsDef& b) {
                                 return def.Column(a.column)->name < def.Column(b.column)->name;
                             });
        }
        const Bytes definition = SerializeTableDef(def);
        std::vector<std::uint32_t> next;
        // The first definition page is the one the table already owns, so only the overflow pages
        // are allocated here. A definition that fits one page allocates none.
        for (std::uint32_t k = 1; k < TdefPageCount(definition.size()); ++k) {
            std::uint32_t page = 0;
            file_.Allocate(&page);
            next.push_back(page);
        }
        const std::vector<Bytes> pages = BuildTdefPages(definition, next);
        for (std::size_t k = 0; k < pages.size(); ++k)
            file_.Write(k == 0 ? t.tdefPage() : next[k - 1], pages[k]);
    };
    for (auto& t : systemTables_)
        write(*t, true);
    for (auto& t : userTables_)
        write(*t, false);
}

void DatabaseWriter::WriteGlobalMap()
{
    WriteGlobalUsageMap(file_);
}

// Create followed at once by Close gives a database with only the system tables.
void CreateDatabase(const std::string& path)
{
    std::unique_ptr<DatabaseWriter> db;
    DatabaseWriter::Create(path, &db);
    db->Close();
}

}  // namespace jet::write

// Reading speed of the Jet library against mdb-export.
//
//   bench_jet_read [FIXTURE.mdb [TABLE]] [copies...]
//
// Builds a large Jet 4 file from a small real one: the table's data pages are
// repeated `copies` times at the end of the file, its owned-pages map is
// rewritten as a reference map (type 1) over new bitmap pages, and its row
// count is raised to match.  Rows on the copies are byte-for-byte real Access
// rows (long values stay shared with the original pages).
//
// Then, best of three runs of each side:
//   jet:        open the file, read every row, decode every column (Get);
//   mdb-export: `mdb-export FILE TABLE > /dev/null` (decodes and prints).
// The ratio is mdb-export's wall time over ours.  "heap" is how far the C++
// heap (every operator new) rose above its level at the start of our read.
// The file itself is mapped, not copied: its pages are clean page cache that
// the kernel may drop at any time.

#include "jet/format/Format.h"
#include "jet/read/Database.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

size_t& Live()
{
    static size_t v = 0;
    return v;
}
size_t& Peak()
{
    static size_t v = 0;
    return v;
}

}  // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    Live() += malloc_usable_size(p);
    Peak() = std::max(Peak(), Live());
    return p;
}
void operator delete(void* p) noexcept
{
    if (p) {
        Live() -= malloc_usable_size(p);
        std::free(p);
    }
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

constexpr size_t kPage = jet::kJet4.pageSize;
constexpr size_t kOwnedMapRef = jet::kJet4.tdefOwnedMap;
constexpr size_t kRowCountOffset = jet::kJet4.tdefRowCount;
constexpr size_t kDataRowCount = jet::kJet4.dataRowCount;
constexpr size_t kDataRowTable = jet::kJet4.dataRowTable;
constexpr size_t kBitmapHeader = jet::kMapBitmapPageHeader;

uint32_t Get32(const std::string& b, size_t at)
{
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void Put32(std::string& b, size_t at, uint32_t v)
{
    std::memcpy(&b[at], &v, 4);
}
uint16_t Get16(const std::string& b, size_t at)
{
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// The TDEF page of `table`, found through the library.
uint32_t TdefPage(const std::string& path, const std::string& table)
{
    auto db = jet::Database::Open(path);
    for (const jet::CatalogObject& o : db->Catalog())
        if (o.name == table && o.type == 1)
            return uint32_t(o.id) & 0x00FFFFFF;
    throw jet::Error("no table " + table);
}

std::string Grow(const std::string& source, const std::string& table, int copies, const std::string& out)
{
    std::ifstream in(source, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t tdef = TdefPage(source, table);
    size_t pages = b.size() / kPage;
    std::vector<uint32_t> data;
    uint32_t rows = 0;
    for (uint32_t p = 0; p < pages; ++p)
        if (b[p * kPage] == 1 && Get32(b, p * kPage + 4) == tdef)
            data.push_back(p);
    uint32_t liveRows = Get32(b, tdef * kPage + kRowCountOffset);
    std::string original = b;
    for (int c = 0; c < copies; ++c)
        for (uint32_t p : data)
            b.append(original, p * kPage, kPage);
    size_t total = b.size() / kPage;
    // Bitmap pages for a reference map covering every page of the file.
    size_t perBitmap = (kPage - kBitmapHeader) * 8;
    size_t bitmaps = (total + 2 * 17 + perBitmap) / perBitmap;
    std::vector<uint32_t> bitmapPages;
    for (size_t m = 0; m < bitmaps; ++m) {
        bitmapPages.push_back(uint32_t(b.size() / kPage));
        std::string page(kPage, '\0');
        page[0] = 5;
        page[1] = 1;
        b += page;
    }
    auto setBit = [&](uint32_t p) {
        size_t m = p / perBitmap, bit = p % perBitmap;
        b[bitmapPages[m] * kPage + kBitmapHeader + bit / 8] |= char(1 << (bit % 8));
    };
    for (uint32_t p : data)
        setBit(p);
    for (size_t c = 0; c < size_t(copies); ++c)
        for (size_t i = 0; i < data.size(); ++i)
            setBit(uint32_t(pages + c * data.size() + i));
    // Rewrite the owned map row (69 bytes: type + 17 page numbers) as type 1.
    uint32_t ref = Get32(b, tdef * kPage + kOwnedMapRef);
    uint32_t holder = ref >> 8, row = ref & 0xFF;
    size_t start = Get16(b, holder * kPage + kDataRowTable + 2 * row) & jet::kRowOffsetMask;
    size_t end =
        row == 0 ? kPage : (Get16(b, holder * kPage + kDataRowTable + 2 * (row - 1)) & jet::kRowOffsetMask);
    if (end - start < 1 + 4 * bitmapPages.size())
        throw jet::Error("owned map row too short");
    std::memset(&b[holder * kPage + start], 0, end - start);
    b[holder * kPage + start] = 1;
    for (size_t m = 0; m < bitmapPages.size(); ++m)
        Put32(b, holder * kPage + start + 1 + 4 * m, bitmapPages[m]);
    for (uint32_t p : data)
        rows += Get16(original, p * kPage + kDataRowCount);  // slots, for the report
    Put32(b, tdef * kPage + kRowCountOffset, liveRows * uint32_t(copies + 1));
    std::ofstream(out, std::ios::binary).write(b.data(), std::streamsize(b.size()));
    char info[160];
    std::snprintf(info, sizeof info, "%zu data pages x %d, %u rows, %.1f MB", data.size(), copies + 1,
                  liveRows * uint32_t(copies + 1), double(b.size()) / 1e6);
    return info;
}

double Seconds(std::chrono::steady_clock::time_point a)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string fixture = argc > 1 ? argv[1] : std::string(QM_FIXTURE_DIR) + "/format-corpus__reviews.mdb";
    std::string table = argc > 2 ? argv[2] : "Reviews";
    std::vector<int> copies;
    for (int i = 3; i < argc; ++i)
        copies.push_back(std::atoi(argv[i]));
    if (copies.empty())
        copies = {100, 400, 1600};
    std::string file = "/tmp/bench_jet_read.mdb";

    std::printf("%9s %10s %12s %7s %10s  %s\n", "rows", "jet", "mdb-export", "ratio", "heap", "file");
    for (int c : copies) {
        std::string info = Grow(fixture, table, c, file);
        double best = 1e9, bestExport = 1e9;
        size_t heap = 0;
        long rows = 0;
        for (int run = 0; run < 3; ++run) {
            size_t base = Live();
            Peak() = Live();
            auto t0 = std::chrono::steady_clock::now();
            auto db = jet::Database::Open(file);
            auto t = db->OpenTable(table);
            auto cursor = t->Scan();
            rows = 0;
            while (cursor->Next()) {
                for (size_t i = 0; i < cursor->ColumnCount(); ++i)
                    cursor->Get(i);
                ++rows;
            }
            best = std::min(best, Seconds(t0));
            heap = std::max(heap, Peak() - base);

            auto t1 = std::chrono::steady_clock::now();
            std::string cmd = "mdb-export '" + file + "' '" + table + "' > /dev/null";
            if (std::system(cmd.c_str()) != 0)
                std::fprintf(stderr, "mdb-export failed\n");
            bestExport = std::min(bestExport, Seconds(t1));
        }
        std::printf("%9ld %9.3fs %11.3fs %7.1f %7zu KB  %s\n", rows, best, bestExport, bestExport / best,
                    heap / 1024, info.c_str());
        if (rows != long(jet::Database::Open(file)->OpenTable(table)->RowCount()))
            std::printf("  (row count differs from the table definition!)\n");
    }
    if (!std::getenv("BENCH_KEEP"))
        std::remove(file.c_str());
    return 0;
}

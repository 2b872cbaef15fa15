/*
 * Opens a database. It reads the header, picks the Jet 3 or Jet 4 format from the version, checks
 * the file size and the password, sets the page size, decodes the pages when the header carries a
 * database key, and builds the text decoder. Each Fail and FailPage throws an Error prefixed with
 * the file path, so callers never continue past them.
 */
#include "jet/read/Store.h"

namespace jet {

Store::Store(const std::string& path, uint16_t codePage, const std::string* password) : file_(path)
{
    header_ = ReadHeader(file_);
    fmt_ = header_.version == kVersionJet3 ? &Format::Jet3() : &Format::Jet4();
    // The catalogue needs at least three pages of the chosen size.
    if (file_.Size() < uint64_t(fmt_->pageSize) * 3)
        Fail("the file is truncated: " + std::to_string(file_.Size()) + " bytes cannot hold the catalogue");
    if (header_.hasPassword) {
        // The password is compared before the stored copy is wiped from the header.
        bool matches = password && PasswordMatches(header_, *password);
        // The stored password is cleared whether it matched or not, and before either throw.
        header_.password.fill(0);
        // The second argument is true when no password was given and false when the wrong one was
        // given.
        if (!password)
            throw PasswordError(file_.Path() + ": the map is protected by a password, and none was given",
                                true);
        if (!matches)
            throw PasswordError(file_.Path() + ": the password given is not the map's password", false);
    }
    // Must come before DecodePages, which walks the page count set here.
    file_.SetPageSize(fmt_->pageSize);
    // A key of 0 means the pages are stored unencoded.
    if (header_.databaseKey != 0)
        file_.DecodePages(header_.databaseKey);
    // A code page of 0 means the header's code page is used; the last argument records whether the
    // caller chose one.
    text_ = std::make_unique<TextDecoder>(fmt_->jet3, codePage ? codePage : header_.codePage, codePage != 0);
}

void Store::Fail(const std::string& what, ErrorKind kind) const
{
    throw Error(kind, file_.Path() + ": " + what);
}

void Store::Fail(const std::string& what, uint32_t page, const std::string& table) const
{
    // This variant attaches the page and the table to the Error.
    throw Error(file_.Path() + ": " + what).AtPage(page).InTable(table);
}

void Store::FailPage(uint32_t n, const char* what) const
{
    // Builds a message naming the page that was referred to and the page count the file actually
    // has.
    Fail(std::string(what) + " points to page " + std::to_string(n) + ", beyond the end of the file (" +
         std::to_string(file_.PageCount()) + " pages): the file is truncated or damaged");
}

}  // namespace jet

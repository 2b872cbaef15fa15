/*
 * Opens a database in a fixed order: read the header, choose the Jet 3 or Jet 4 layout, refuse
 * truncated or password-protected files, set the page size, decode encoded pages, then build the
 * text decoder. Fail and FailPage throw errors prefixed with the file path.
 */
#include "jet/Store.h"

namespace jet {

Store::Store(const std::string& path, uint16_t codePage) : file_(path)
{
    header_ = ReadHeader(file_);
    fmt_ = header_.version == kVersionJet3 ? &Format::Jet3() : &Format::Jet4();
    if (file_.Size() < uint64_t(fmt_->pageSize) * 3)
        Fail("the file is truncated: " + std::to_string(file_.Size()) + " bytes cannot hold the catalogue");
    if (header_.hasPassword)
        Fail("the database is protected by a password; remove the password in Access and try again");
    file_.SetPageSize(fmt_->pageSize);
    if (header_.databaseKey != 0)
        file_.DecodePages(header_.databaseKey);
    // A nonzero codePage argument overrides the header's value, and the third argument tells the
    // decoder that it was given.
    text_ = std::make_unique<TextDecoder>(fmt_->jet3, codePage ? codePage : header_.codePage, codePage != 0);
}

void Store::Fail(const std::string& what) const
{
    throw Error(file_.Path() + ": " + what);
}

void Store::FailPage(uint32_t n, const char* what) const
{
    Fail(std::string(what) + " points to page " + std::to_string(n) + ", beyond the end of the file (" +
         std::to_string(file_.PageCount()) + " pages): the file is truncated or damaged");
}

}  // namespace jet

#pragma once
// What every decoder of an open database shares: the page file, the header,
// the layout constants of its version and the text decoder.  Internal to the
// library.

#include <cstdint>
#include <memory>
#include <string>

#include "jet/format/Error.h"
#include "jet/format/Format.h"
#include "jet/read/Header.h"
#include "jet/read/MappedFile.h"
#include "jet/format/Text.h"

namespace jet {

class Store {
public:
    // Opens the file, reads the header, checks the password of a protected
    // file (PasswordError when `password` is null or another) and decodes
    // encoded files.  `codePage` overrides the header's code page for Jet 3
    // text (0 = keep it).  Throws Error.
    Store(const std::string& path, uint16_t codePage = 0, const std::string* password = nullptr);

    const std::string& Path() const { return file_.Path(); }
    const Format& Fmt() const { return *fmt_; }
    const Header& Head() const { return header_; }
    uint32_t PageSize() const { return fmt_->pageSize; }
    uint32_t PageCount() const { return file_.PageCount(); }
    TextDecoder& Text() { return *text_; }

    // Throws Error("<file>: <what>"), of `kind`.
    [[noreturn]] void Fail(const std::string& what, ErrorKind kind = ErrorKind::Damaged) const;
    // The same for damage found on `page` of `table`, which the error also carries.
    [[noreturn]] void Fail(const std::string& what, uint32_t page, const std::string& table) const;

    // Page `n`; fails naming `what` when the file has no such page.
    const uint8_t* Page(uint32_t n, const char* what) const
    {
        const uint8_t* p = file_.Page(n);
        if (!p)
            FailPage(n, what);
        return p;
    }

private:
    [[noreturn]] void FailPage(uint32_t n, const char* what) const;

    MappedFile file_;
    Header header_;
    const Format* fmt_ = nullptr;
    std::unique_ptr<TextDecoder> text_;
};

}  // namespace jet

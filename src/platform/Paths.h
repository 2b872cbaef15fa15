#pragma once
// File names and whole-file operations.  Names are UTF-8 strings on every
// system; std::filesystem paths are made and read only through the two
// converters below, which keep them UTF-8 on Windows too.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

std::filesystem::path PathFromUtf8(const std::string& name);
std::string Utf8FromPath(const std::filesystem::path& path);

// The characters that end a folder name: "/" on POSIX, "/" and "\" on Windows.
std::string_view PathSeparators();
bool IsPathSeparator(char c);
// The position of the last separator in `name`, or npos.
std::size_t LastPathSeparator(const std::string& name);

// Whether anything carries the name, even a dangling symbolic link.
bool NameExists(const std::string& name);
bool IsRegularFile(const std::string& name);
bool IsFolder(const std::string& name);

// The folder part of `path`: "." for a bare name, the root itself for a
// name in a root ("/", "C:\").
std::string FolderOf(const std::string& path);

bool RemoveFile(const std::string& name, std::error_code& error);

// Renames, never replacing a file that already carries `newName`: fails with
// nothing changed when it does.
bool RenameNoReplace(const std::string& oldName, const std::string& newName, std::error_code& error);

// Renames over `newName` in one step: at every instant `newName` names either
// the old file or the new one.
bool RenameReplacing(const std::string& oldName, const std::string& newName, std::error_code& error);

// False, with the reason in `error`, when another program holds the file
// `name` open so that it cannot be replaced or deleted now (Windows); always
// true on POSIX, where an open file never stands in the way.
bool Replaceable(const std::string& name, std::error_code& error);

// Gives the file named `existing` a second name; fails when `newName` is taken.
bool HardLink(const std::string& existing, const std::string& newName, std::error_code& error);

// The full name of the running program, "" when the system cannot say.
std::string ExecutablePath();

}  // namespace platform

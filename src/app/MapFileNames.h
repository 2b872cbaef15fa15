#pragma once
// Names of map files as the window handles them: a full name is a folder part
// (up to and including the last "/") followed by a file-name part; the
// extension is the file-name part from its last "." on.  The format of a map
// follows from the extension of an existing file.

#include "engine/MapFormat.h"

#include <array>
#include <string>

// The extension of each MapFormat, indexed by it.
inline constexpr std::array<const char*, 2> kMapExtensions = {".mdb", ".dbm"};

// "/maps/town.mdb" -> "/maps/"; "" when the name has no folder.
std::string FolderPart(const std::string& FullName);
// "/maps/town.mdb" -> "town.mdb".
std::string FileNamePart(const std::string& FullName);
// ".mdb" for "/maps/town.mdb"; "" when the file-name part has no ".".
std::string ExtensionPart(const std::string& FullName);

// True when a regular file of that name exists (a folder does not count).
bool MapFileExists(const std::string& FullName);

// -1 when no file of that name exists; otherwise the 1-based position of its
// lower-cased extension in kMapExtensions, or 0 for any other extension.
int FormatFromExt(const std::string& FullName);

// The name with its extension replaced by `Extension`, or `Extension`
// appended when it has none ("" -> `Extension`).
std::string ChangeExtension(const std::string& FullName, const std::string& Extension);

// The name with the extension at 1-based position `Position` of
// kMapExtensions.  A name whose extension already is that one, in any letter
// case, is returned unchanged: on a case-sensitive file system TOWN.MDB and
// TOWN.mdb are two files, and a Harrow map named TOWN.MDB must stay itself.
std::string ForceExt(const std::string& FullName, int Position);

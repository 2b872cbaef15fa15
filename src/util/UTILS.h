#pragma once
// General-purpose routines of the UTILS unit: file and name routines and value
// conversion routines.  Free functions without state; none of them raises,
// except VarToIntDef for a value that has no integer form.
//
// Texts are 8-bit strings; positions count characters from 1.

#include "util/Variant.h"

#include <cstdint>
#include <string>

// ---- File and name routines (FileRoutines.cpp) ---------------------------

// The backup name of FileName.  With Number 0 "_bak" goes in front of the
// extension ("/maps/world.dbm" -> "/maps/world_bak.dbm"), with any other
// Number "_" and its decimal form ("/maps/world_3.dbm").  A name without an
// extension gets ".bak" ("/maps/world" -> "/maps/world.bak",
// "/maps/world_3.bak").  The extension is found by scanning back from the end
// to the first "." or folder separator ("/", and "\" on Windows).  Touches no
// file.
std::string BackupFileName(const std::string& FileName, int Number);

// Deletes a file.  False at once when the system refuses (a missing file, a
// folder, no permission); otherwise waits, checking every 10 ms, until the
// name has gone, and returns true.
bool DeleteFileAndWait(const std::string& FileName);

// Renames OldName to NewName, never replacing an existing NewName.  False at
// once, with nothing changed, when the system refuses (NewName exists,
// OldName is missing, another file system...); otherwise waits, checking
// every 10 ms, until OldName has gone, and returns true.
bool MoveFileAndWait(const std::string& OldName, const std::string& NewName);

// The 1-based position of the first C in S (case matters), 0 when none.
int CharPos(char C, const std::string& S);

// ---- Value conversion routines (ValueRoutines.cpp) -----------------------

// Peels matching outer quote pairs (' or "), any number of layers.
std::string StripQuotes(const std::string& Text);

// True for an optional leading "+"/"-" followed by decimal digits only.
bool IsIntegerText(const std::string& Text);

// The text without leading and trailing blanks, CR and LF (tabs stay).
std::string TrimSpaceCRLF(const std::string& Text);

// Reads a whole number: trims blanks, CR and LF, takes an optional sign,
// drops a fraction after "." without rounding; 0 for anything else.  Too
// large a number saturates to +/-9223372036854775807.  Never raises.
std::int64_t TextToInt64(const std::string& Text);

// True for the string type codes 8, 72 and 256.
bool VarIsStringType(const Variant& Value);

// "" for null, else the standard variant-to-string conversion.
std::string VarToStrOrEmpty(const Variant& Value);

// The integer in Value, or Default for null, an empty text or a text that is
// not an integer.  Integer texts are cut to their low 32 bits.  Other values
// take the standard conversion, which raises EVariantError where a value has
// no integer form.
std::int32_t VarToIntDef(const Variant& Value, std::int32_t Default);

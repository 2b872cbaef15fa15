#pragma once
// What a linked table of a Harrow map points to, as the provider's table list
// gives it in "REMARKS": the linked file, or for an ODBC link its connection
// string without the password.

#include <string>

#include "jet/read/Database.h"

// The file a linked table links to, or its connection string with any
// password ("PWD=", "PASSWORD=") left out; "" when the link names neither.
std::string LinkTarget(const jet::LinkedTable& link);

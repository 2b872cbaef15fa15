#pragma once
// How a Tessel map column is reported: its field kind and size, from the
// type text the table declares for it.

#include "db/FieldType.h"

#include <string>

struct TDeclaredKind {
    TFieldType type = ftString;
    int size = 0;
};

TDeclaredKind ClassifyDeclaredType(const std::string& declaredType);

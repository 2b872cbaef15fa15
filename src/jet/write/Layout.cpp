/*
 * Turns column shapes into column definitions, numbered in input order. Each fixed column gets a
 * byte offset in the fixed area, and each variable column gets a running index. Booleans take no
 * fixed bytes. SortDescriptorsByName can then reorder the definitions while keeping their numbers.
 */
#include "jet/write/Layout.h"

#include <algorithm>

namespace jet::write {

void LayOutColumns(TableDef& def, const std::vector<ColumnShape>& shapes, bool ordinalIsNumber)
{
    def.columns.clear();
    std::uint16_t varCount = 0;
    std::uint16_t fixedOffset = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const ColumnShape& s = shapes[i];
        ColumnDef c;
        c.name = s.name;
        c.type = s.type;
        c.number = static_cast<std::uint16_t>(i);
        c.length = s.length;
        c.flags = static_cast<std::uint8_t>(s.flags | kColAlways);
        c.extFlags = s.extFlags;
        c.precision = s.precision;
        c.scale = s.scale;
        c.ordinal = ordinalIsNumber ? c.number : 0;
        if (c.fixed()) {
            // A fixed column records how many variable columns precede it, without counting
            // itself.
            c.varIndex = varCount;
            if (c.type != JetType::Boolean) {
                c.fixedOffset = fixedOffset;
                fixedOffset = static_cast<std::uint16_t>(fixedOffset + c.length);
            }
        } else {
            c.varIndex = varCount++;
        }
        def.columns.push_back(c);
    }
    def.maxCols = static_cast<std::uint16_t>(shapes.size());
    def.numVarCols = varCount;
}

void SortDescriptorsByName(TableDef& def)
{
    // The stable sort keeps input order for columns with equal names.
    std::stable_sort(def.columns.begin(), def.columns.end(),
                     [](const ColumnDef& a, const ColumnDef& b) { return a.name < b.name; });
}

}  // namespace jet::write

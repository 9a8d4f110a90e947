#include "tables/table_header.h"

#include <cstring>

#include "runtime/global_system.h"
#include "runtime/message_path.h"
#include "runtime/vex_alloc.h"

namespace {
const char* FormatWord(int kind) {
    static const char* const words[] = {"1D", "2D", "3D",  "4D", "5D", "6D",  "7D",
                                        "8D", "T1D", "XY", "0D", "T3D", nullptr, "MULTILINES"};
    if (kind < 0 || kind >= static_cast<int>(sizeof words / sizeof words[0])) return nullptr;
    return words[kind];
}

void FreeList(char** list, int count) {
    if (list == nullptr) return;
    for (int i = 0; i < count; ++i) VexFree(list[i]);
    VexFree(list);
}
}  // namespace

int TableKindOfDimension(int dimension) { return dimension >= 1 && dimension <= 8 ? dimension - 1 : -1; }

int TableDimensionOfKind(int kind) {
    if (kind >= kTable1D && kind <= kTable8D) return kind + 1;
    switch (kind) {
        case kTableT1D:
        case kTableXY:
            return 2;
        case kTable0D:
            return 0;
        case kTableT3D:
            return 3;
        default:
            return 1;
    }
}

int TableFormatName(int kind, char* name) {
    const char* word = FormatWord(kind);
    if (name != nullptr) std::strcpy(name, word != nullptr ? word : "unknown");
    return word != nullptr ? 1 : 0;
}

TableHeader* NewTableHeader() {
    auto* header = static_cast<TableHeader*>(VexCalloc(1, sizeof(TableHeader)));
    if (header == nullptr) {
        VexFprintf(stderr, "Memory allocation failed.\n");
        SystemExit(1);
        return nullptr;
    }
    header->kind = kTableUndefined;
    header->rows = -1;
    header->columns = -1;
    header->conversionMessages = 1;
    return header;
}

void FreeTableHeader(TableHeader* header) {
    if (header == nullptr) return;
    FreeList(header->units, header->unitSlots);
    FreeList(header->tokens, header->tokenSlots);
    VexFree(header->decipherKey);
    VexFree(header->decipherWork);
    VexFree(header->line);
    VexFree(header);
}

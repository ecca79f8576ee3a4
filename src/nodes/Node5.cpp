// Node5: string/class record of kinds 1, 4 and 5; other kinds, met only in read files, keep three words.
#include "nodes/Node5.h"

#include "core/RunContext.h"
#include "core/TraceFormat.h"
#include "nodes/RecordLayout.h"
#include "output/GStringList.h"
#include "output/RecordIO.h"

namespace ase2bzm {

int Node5::Size() { return MaterialSize(kind); }

void Node5::ReadRecord(ByteReader& f, int base, int offset, GStringList* strings, std::vector<ChildRef>& children) {
    this->offset = offset;
    if (BeginRecord(f, base, offset, *LayoutOf(type)) < 0) return;
    type = ReadInt(f);
    int32_t r = ReadInt(f);
    kind = ReadInt(f);
    if (!RecordFits(f, base, offset, type, MaterialSize(kind))) return;
    f.Seek(static_cast<int64_t>(base) + offset + kMaterialStringAt);
    hasText = false;
    text = {};
    if (MaterialHasString(kind)) {
        stringid = ReadInt(f);
        SetText(strings ? strings->TextView(stringid) : GStringList::kMissingText);
    }
    if (MaterialHasClass(kind)) classid = ReadInt(f);
    size = Size();
    children.push_back(ChildRef{r, &a, false});
}

void Node5::WriteRecord(ByteWriter& f, const int32_t* childOffsets, ZertexList*, ZertexList*) {
    WriteInt(f, type);
    WriteInt(f, childOffsets[0]);
    WriteInt(f, kind);
    if (MaterialHasString(kind)) WriteInt(f, stringid);
    if (MaterialHasClass(kind)) WriteInt(f, classid);
}

int Node5::DumpOne(DumpStyle) {
    RunContext& context = run();
    if (context.verbose && context.out != nullptr) {
        TraceLine line;
        AppendDump(line);
        line.write(context.out);
    }
    return 1;
}

void Node5::AppendDump(TraceLine& line) const {
    // The text up to a zero byte, as printing its C string would show it.
    const std::string_view shown = hasText ? text.substr(0, text.find('\0')) : std::string_view();
    line.appendText("[0x  5]: string id: ").appendInt(stringid, 4).appendText(", '").appendText(shown);
    line.appendText("', class :").appendInt(classid, 4).appendText("\n");
}

void Node5::RegisterOwnString(GStringList* strings) {
    if (!MaterialHasString(kind)) return;
    // Registered up to a zero byte, as a C string of the text would be.
    const std::string_view name = text.substr(0, text.find('\0'));
    int id = strings->Find(name);
    if (id == -1) {
        strings->Append(name);
        id = strings->Find(name);
        if (id == -1) outf("Doh! - 5\n");
    }
    stringid = id;
}

}  // namespace ase2bzm

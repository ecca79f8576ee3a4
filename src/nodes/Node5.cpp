// Node5: string/class record of kinds 1, 4 and 5; other kinds, met only in read files, keep three words.
#include "nodes/Node5.h"

#include "core/RunContext.h"
#include "core/TraceFormat.h"
#include "output/GStringList.h"
#include "output/RecordIO.h"

namespace ase2bzm {

int Node5::Size() {
    switch (kind) {
        case 1:
        case 4: return 16;
        case 5: return 20;
        default: return 12;
    }
}

int Node5::Read(ByteReader& f, int base, int offset, GStringList* strings) {
    this->offset = offset;
    if (!BeginRecord(f, base, offset, 12, "Node5")) return 1;
    type = ReadInt(f);
    int32_t r = ReadInt(f);
    kind = ReadInt(f);
    if (kind == 1 || kind == 4 || kind == 5) {
        if (!BeginRecord(f, base, offset, Size(), "Node5")) return 1;
        f.Seek(static_cast<int64_t>(base) + offset + 12);
    }
    hasText = false;
    text = {};
    if (kind == 1 || kind == 5) {
        stringid = ReadInt(f);
        SetText(strings ? strings->TextView(stringid) : GStringList::kMissingText);
    }
    if (kind == 4 || kind == 5) classid = ReadInt(f);
    size = Size();
    a = ReadChild(f, base, r, strings);
    return 1;
}

int Node5::Write(std::FILE* f, int at, ZertexList* vertices, ZertexList* planes) {
    int32_t child = WriteChild(a.get(), f, at, vertices, planes);
    WriteInt(f, type);
    WriteInt(f, child);
    WriteInt(f, kind);
    if (kind == 1 || kind == 5) WriteInt(f, stringid);
    if (kind == 4) WriteInt(f, classid);
    if (kind == 5) WriteInt(f, classid);
    return at;
}

void Node5::Dump() {
    RunContext& context = run();
    if (context.verbose && context.out != nullptr) {
        // The text up to a zero byte, as printing its C string would show it.
        const std::string_view shown = hasText ? text.substr(0, text.find('\0')) : std::string_view();
        TraceLine line;
        line.appendText("[0x  5]: string id: ").appendInt(stringid, 4).appendText(", '").appendText(shown);
        line.appendText("', class :").appendInt(classid, 4).appendText("\n");
        line.write(context.out);
    }
    if (a) a->Dump();
}

void Node5::RegisterStrings(GStringList* strings) {
    if (a) a->RegisterStrings(strings);
    if (kind != 1 && kind != 5) return;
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

// Printing of a loaded BZM file and a walker that shows every node of a tree.
#include "dump/BzmDump.h"

#include <string>
#include <vector>

#include "core/RunContext.h"
#include "nodes/Node10.h"
#include "nodes/Node11.h"
#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/PlaneNodes.h"
#include "nodes/PolygonNodes.h"
#include "nodes/VertexListNodes.h"
#include "output/RecordIO.h"

namespace ase2bzm::dump {

namespace {

// The dump is driven by an explicit stack, so a tree as deep as the reader accepts cannot exhaust
// the call stack: each item is a node to show or a text to print.
struct Item {
    Node* node = nullptr;
    std::string text;
};

class TreePrinter {
public:
    void Run(Node* root) {
        push(root, "");
        while (!stack_.empty()) {
            Item item = std::move(stack_.back());
            stack_.pop_back();
            if (item.node)
                Show(*item.node);
            else
                outf("%s", item.text.c_str());
        }
    }

private:
    void push(Node* node, std::string textWhenNull) { stack_.push_back(Item{node, std::move(textWhenNull)}); }
    void text(std::string t) { stack_.push_back(Item{nullptr, std::move(t)}); }

    // Children are pushed last first, so that they come out in record order.
    void Slots(PlaneNode& n, bool nullLines) {
        static const char* const kNull[4] = {"a: NULL\n", "b: NULL\n", "c: NULL\n", "d: NULL\n"};
        for (int i = n.count - 1; i >= 0; --i) {
            Node* child = n.Slot(i).get();
            if (child || nullLines) push(child, kNull[i]);
        }
    }

    void Show(Node& node) {
        if (auto* n = dynamic_cast<Node4*>(&node)) {
            outf("Type   4 node, %5d children\n", n->count);
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
                push(it->node.get(), "Null child\n");
                char prefix[32];
                std::snprintf(prefix, sizeof prefix, "  [%8X]: ", static_cast<unsigned>(it->offset));
                text(prefix);
            }
        } else if (auto* n5 = dynamic_cast<Node5*>(&node)) {
            const std::string_view shown = n5->hasText ? n5->text : std::string_view();
            outf("[0x  5]: string id: %4d, '%.*s', class :%4d\n", n5->stringid, static_cast<int>(shown.size()),
                 shown.data(), n5->classid);
            if (n5->a) push(n5->a.get(), "");
        } else if (auto* n11 = dynamic_cast<Node11*>(&node)) {
            outf("Type  11, %5d branches, params: %d, %d, %d\n", n11->items, n11->param1, n11->param2,
                 n11->param3);
            for (auto it = n11->branches.rbegin(); it != n11->branches.rend(); ++it) {
                push(it->node.get(), "Null child\n");
                char prefix[64];
                std::snprintf(prefix, sizeof prefix, "  [%8X]: value %g: ", static_cast<unsigned>(it->offset),
                              static_cast<double>(it->value));
                text(prefix);
            }
        } else if (auto* p = dynamic_cast<PlaneNode*>(&node)) {
            const char code = p->type == 6 ? '6' : p->type == 8 ? '8' : p->type == 9 ? '9' : 'B';
            outf("Type   %c, plane: %6d\n", code, p->plane);
            // The plane nodes' own dumps name empty slots only for Node9; Node8 is shown the same way.
            Slots(*p, p->type == 8 || p->type == 9);
        } else if (auto* n815 = dynamic_cast<Node815*>(&node)) {
            outf("[0x815]: param 0x%08X, vtx: %6d, %6d\n", static_cast<unsigned>(n815->param), n815->vertex1,
                 n815->vertex2);
        } else if (auto* list = dynamic_cast<VertexListNode*>(&node)) {
            ShowVertexList(*list);
        } else if (auto* n821 = dynamic_cast<Node821*>(&node)) {
            outf("[0x821]: param 0x%08X, %3d vertices\n", static_cast<unsigned>(n821->colour), n821->items);
            int i = 0;
            for (const Corner& corner : n821->corners)
                outf("[%4d]: vtx: %6d, value: 0x%08X, tx,ty: (%4.2f, %4.2f)\n", i++, corner.vertex,
                     static_cast<unsigned>(corner.colour), corner.tx, corner.ty);
            outf("\n");
        } else {
            node.Dump();  // Node10, Node81F and Node820 print exactly their own record
        }
    }

    void ShowVertexList(VertexListNode& n) {
        outf("[0x%03X]: param 0x%08X, %3d vertices\n", static_cast<unsigned>(n.type), static_cast<unsigned>(n.param),
             n.items);
        int i = 0;
        for (const VertexRef& ref : n.refs) {
            if (n.type == 0x81B)
                outf("[%4d]: vtx: %6d\n", i, ref.vertex);
            else if (n.type == 0x81E)
                outf("[%4d]: vtx: %6d, values: 0x%08X, 0x%08X\n", i, ref.vertex, static_cast<unsigned>(ref.value1),
                     static_cast<unsigned>(ref.value2));
            else
                outf("[%4d]: vtx: %6d, value: 0x%08X\n", i, ref.vertex, static_cast<unsigned>(ref.value1));
            ++i;
        }
        outf("\n");
    }

    std::vector<Item> stack_;
};

void DumpSection(const BzmFile& file, const Section& s) {
    const std::string tag = TagName(s.tag);
    const long long at = static_cast<long long>(s.at);
    const bool used = &s == file.xyzs || &s == file.plan || &s == file.strn || &s == file.prim || &s == file.hand;
    if (!used) {
        outf("section %s at file offset %lld: size %d, not read\n", tag.c_str(), at, s.size);
    } else if (s.tag == kTagXYZS) {
        outf("section %s at file offset %lld: size %d, vertices: %d\n", tag.c_str(), at, s.size, file.vertexCount);
    } else if (s.tag == kTagPLAN) {
        outf("section %s at file offset %lld: size %d, planes: %d\n", tag.c_str(), at, s.size, file.planeCount);
    } else if (s.tag == kTagSTRN) {
        outf("section %s at file offset %lld: size %d (%lld with padding), strings: %d\n", tag.c_str(), at, s.size,
             static_cast<long long>(s.Span() - 12), file.strings.count());
        for (int i = 0; i < file.strings.count(); ++i) {
            const GString& entry = file.strings.entry(i);
            outf("  string id %6d: '%s'\n", entry.id, Printable(entry.text).c_str());
        }
    } else if (s.tag == kTagPRIM) {
        outf("section %s at file offset %lld: size %d, root offset %d, records: %zu\n", tag.c_str(), at, s.size,
             file.rootOffset, file.records.size());
    } else {
        outf("section %s at file offset %lld: size %d, string id %d, collision root %d\n", tag.c_str(), at, s.size,
             file.handStringId, file.collisionRoot);
    }
}

}  // namespace

void DumpTree(Node* root) {
    if (root == nullptr) {
        outf("(none)\n");
        return;
    }
    TreePrinter().Run(root);
}

void DumpBzm(const BzmFile& file) {
    outf("%s: %zu bytes\n", file.name.c_str(), file.bytes.size());
    outf("header: magic %s, version %d, size field %d (%zu bytes follow the header)\n", TagName(file.magic).c_str(),
         file.version, file.sizeField, file.bytes.size() - 12);
    for (const Section& s : file.sections) DumpSection(file, s);
    outf("main tree, root at PRIM offset %d:\n", file.rootOffset);
    DumpTree(file.root.get());
    if (file.hand) {
        outf("collision tree, root at PRIM offset %d:\n", file.collisionRoot);
        DumpTree(file.collision.get());
    }
}

}  // namespace ase2bzm::dump

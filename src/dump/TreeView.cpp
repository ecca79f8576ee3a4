// Outline of the node trees: type, offset, plane with its values, children, polygon number and texture.
#include "dump/TreeView.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "nodes/Node10.h"
#include "nodes/Node11.h"
#include "nodes/Node4.h"
#include "nodes/Node5.h"
#include "nodes/PlaneNodes.h"
#include "nodes/PolygonNodes.h"
#include "nodes/VertexListNodes.h"

namespace ase2bzm::dump {

namespace {

// The batch WriteTreeView hands to the stream: large enough that the writes cost nothing beside the lines.
constexpr size_t kSpillBytes = size_t{1} << 16;

// Declared apart from its body to carry the attribute, which lets the compiler check the arguments
// against the format.
void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
    // Texture names have no length limit: a line longer than the buffer is formatted again at its size.
    char buffer[256];
    va_list args, again;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass needs its own copy, taken beforehand.
    va_copy(again, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // n leaves out the terminating zero: 255 characters fit the buffer, 256 do not.
    if (n > 0 && static_cast<size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(n));
    } else if (n > 0) {
        const size_t at = out.size();
        // One extra byte makes room for the terminating zero that vsnprintf writes; the last
        // resize drops it again.
        out.resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, format, again);
        out.resize(at + static_cast<size_t>(n));
    }
    va_end(again);
}

// Nodes in the subtree under `node`, itself excluded.
long long NodesBelow(Node& node) {
    long long count = 0;
    // An explicit stack instead of recursion, so a very deep chain cannot exhaust the call stack.
    std::vector<Node*> stack;
    AppendChildren(node, stack);
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        ++count;
        AppendChildren(*n, stack);
    }
    return count;
}

// Writes one tree as lines in preorder, a node before its children. Run walks the tree and hands
// down depth and texture, while Line formats a single node. Polygon numbering lives in the object,
// so each tree gets its own writer and starts again from 0.
class TreeWriter {
public:
    // `spill`, when given, takes what `out` holds each time it has grown past kSpillBytes, and `out` starts anew.
    TreeWriter(const BzmFile& file, const Level& level, int maxDepth, std::string& out,
               const std::function<void(const std::string&)>* spill)
        : file_(file), level_(level), maxDepth_(maxDepth), out_(out), spill_(spill) {}

    void Run(Node* root) {
        if (!root) {
            out_ += "  (none)\n";
            return;
        }
        // What a node needs from above travels with it on the stack, since nodes are visited long
        // after their parent was handled.
        struct Item {
            Node* node;
            int depth;
            std::string texture;  // from the nearest named Node5 above
        };
        std::vector<Item> stack{{root, 0, ""}};
        while (!stack.empty()) {
            Item item = std::move(stack.back());
            stack.pop_back();
            Node& node = *item.node;
            std::string texture = std::move(item.texture);
            // Kinds 1 and 5 carry a texture name and replace the inherited one; other nodes pass
            // on what they got. A polygon below a kind 4 node that sits under a kind 1 node thus
            // still shows the texture of the kind 1 node.
            if (auto* n5 = dynamic_cast<Node5*>(&node); n5 && (n5->kind == 1 || n5->kind == 5))
                texture = TextName(n5->stringid);
            Indent(item.depth);
            Line(node, texture);
            if (spill_ != nullptr && out_.size() >= kSpillBytes) {
                (*spill_)(out_);
                out_.clear();
            }
            // Line uses the same vector for its own count, so it is filled afresh here.
            children_.clear();
            AppendChildren(node, children_);
            if (children_.empty()) continue;
            // A negative limit means no limit. With a limit of 0 the root is printed, followed by
            // one line, indented a level further, that counts all its descendants.
            if (maxDepth_ >= 0 && item.depth >= maxDepth_) {
                Indent(item.depth + 1);
                const long long below = NodesBelow(node);
                Append(out_, "... %lld node%s below\n", below, below == 1 ? "" : "s");
                continue;
            }
            // Pushed in reverse, so that the first child is popped first and the outline keeps the
            // order of the children.
            for (auto it = children_.rbegin(); it != children_.rend(); ++it)
                stack.push_back(Item{*it, item.depth + 1, texture});
        }
    }

private:
    // Two spaces a level down to kIndentLevels; deeper lines say their depth instead, so that the
    // outline of a deep chain stays linear in size.
    void Indent(int depth) {
        // Depth 0 gets 2 spaces and depth 3 gets 8. From depth 50 on it stays at 102, and depth 60
        // adds "[depth 60] " after them.
        out_.append(2 * static_cast<size_t>(std::min(depth, kIndentLevels)) + 2, ' ');
        if (depth > kIndentLevels) Append(out_, "[depth %d] ", depth);
    }

    // A missing string gives a message without quotes, which tells it apart from a texture name,
    // always shown in quotes.
    std::string TextName(int32_t id) const {
        const GString* entry = file_.strings.Get(id);
        if (!entry) return "(no string at id " + std::to_string(id) + ")";
        std::string quoted(1, '\'');
        quoted += Printable(entry->text);
        quoted += '\'';
        return quoted;
    }

    static const char* Plural(size_t n, const char* one, const char* many) { return n == 1 ? one : many; }

    // Prints type and offset, then the details of the first class in the chain that matches; a
    // node that matches none gets just the bare line. Each branch has to end the line itself.
    void Line(Node& node, const std::string& texture) {
        Append(out_, "%s @%d", TypeName(node.type), node.offset);
        children_.clear();
        AppendChildren(node, children_);
        const size_t children = children_.size();
        if (auto* n4 = dynamic_cast<Node4*>(&node)) {
            Append(out_, ": %zu %s\n", n4->children.size(), Plural(n4->children.size(), "child", "children"));
        } else if (auto* n5 = dynamic_cast<Node5*>(&node)) {
            Append(out_, ": kind %d", n5->kind);
            if (n5->kind == 1 || n5->kind == 5) Append(out_, ", texture %s", TextName(n5->stringid).c_str());
            if (n5->kind == 4 || n5->kind == 5) Append(out_, ", class %d", n5->classid);
            Append(out_, ", %zu %s\n", children, Plural(children, "child", "children"));
        } else if (auto* p = dynamic_cast<PlaneNode*>(&node)) {
            Append(out_, ": plane %d", p->plane);
            // The sign is tested before the cast, as a negative index would turn into a huge
            // unsigned one. An index outside the pool is reported in the outline and the walk goes
            // on.
            if (p->plane >= 0 && static_cast<size_t>(p->plane) < level_.planes.size()) {
                const PoolPlane& q = level_.planes[static_cast<size_t>(p->plane)];
                Append(out_, " (%g, %g, %g, %g)", q.a, q.b, q.c, q.d);
            } else {
                out_ += " (not in the pool)";
            }
            Append(out_, ", %zu %s", children, Plural(children, "child", "children"));
            if (children > 0) {
                // Names the occupied slots by letter: with slots 0 and 2 filled the line ends in
                // "2 children in a c".
                out_ += " in";
                for (int i = 0; i < p->count; ++i)
                    if (p->Slot(i)) Append(out_, " %c", "abcd"[i]);
            }
            out_ += "\n";
        } else if (auto* polygon = dynamic_cast<PolygonNode*>(&node)) {
            // The number is the count of polygon lines printed before this one in the same tree.
            // An empty texture means that no named Node5 lies above.
            Append(out_, ": polygon %d, %zu %s, texture %s, colour 0x%08X\n", polygons_++, polygon->corners.size(),
                   Plural(polygon->corners.size(), "corner", "corners"), texture.empty() ? "(none)" : texture.c_str(),
                   static_cast<unsigned>(polygon->colour));
        } else if (auto* n10 = dynamic_cast<Node10*>(&node)) {
            // The nested choice covers three cases: one value gives "number", none gives "no
            // numbers", more give "numbers".
            Append(out_, ": %s", Plural(n10->values.size(), "number", n10->values.empty() ? "no numbers" : "numbers"));
            for (size_t i = 0; i < n10->values.size() && i < kNumbersShown; ++i)
                Append(out_, "%s%d", i == 0 ? " " : ", ", n10->values[i]);
            // Ten values print as the first eight followed by ", ...", while exactly eight print
            // without the dots.
            if (n10->values.size() > kNumbersShown) out_ += ", ...";
            out_ += "\n";
        } else if (auto* n11 = dynamic_cast<Node11*>(&node)) {
            Append(out_, ": %zu %s, %zu %s\n", n11->branches.size(), Plural(n11->branches.size(), "branch", "branches"),
                   children, Plural(children, "child", "children"));
        } else if (auto* segment = dynamic_cast<Node815*>(&node)) {
            Append(out_, ": line from vertex %d to %d\n", segment->vertex1, segment->vertex2);
        } else if (auto* list = dynamic_cast<VertexListNode*>(&node)) {
            Append(out_, ": %zu %s\n", list->refs.size(), Plural(list->refs.size(), "vertex", "vertices"));
        } else {
            out_ += "\n";
        }
    }

    static constexpr int kIndentLevels = 50;
    // A Node10 line shows this many numbers at most, so that one line stays readable.
    static constexpr size_t kNumbersShown = 8;

    const BzmFile& file_;
    const Level& level_;
    int maxDepth_;
    // Owned by the caller and shared by the writers of both trees, so text not yet spilled by the
    // first is still there when the second starts.
    std::string& out_;
    const std::function<void(const std::string&)>* spill_;
    int polygons_ = 0;
    // Scratch space for Run and Line, kept to avoid an allocation per node. Its contents do not
    // survive a call to Line.
    std::vector<Node*> children_;
};

// With a null spill the whole text ends up in out; otherwise out keeps the tail since the last
// batch, which the caller has to write.
void PutTreeView(const BzmFile& file, const Level& level, int maxDepth, std::string& out,
                 const std::function<void(const std::string&)>* spill) {
    Append(out, "main tree, root at PRIM offset %d:\n", file.rootOffset);
    TreeWriter(file, level, maxDepth, out, spill).Run(file.root.get());
    // The collision tree and its heading appear only when file.hand is set.
    if (file.hand) {
        Append(out, "collision tree, root at PRIM offset %d:\n", file.collisionRoot);
        TreeWriter(file, level, maxDepth, out, spill).Run(file.collision.get());
    }
}

}  // namespace

std::string TreeView(const BzmFile& file, const Level& level, int maxDepth) {
    std::string out;
    PutTreeView(file, level, maxDepth, out, nullptr);
    return out;
}

void WriteTreeView(const BzmFile& file, const Level& level, int maxDepth, std::FILE* out) {
    const std::function<void(const std::string&)> spill = [out](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), out);
    };
    std::string text;
    PutTreeView(file, level, maxDepth, text, &spill);
    // Hands over what remained below the batch size; without it a small outline would not be
    // written at all.
    spill(text);
}

}  // namespace ase2bzm::dump

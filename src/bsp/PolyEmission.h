// Emission of a polygon list as polygon nodes, and the plane pool entry of a list's plane.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/OrderedRuns.h"

namespace ase2bzm {

class Cupboard;
class GStringList;
class Node;
class Node5;
class Poly;
class PolyList;
class ZertexList;

// Emits polygon lists as primitive nodes, one list after another into the same pools: null for an
// empty list, a Node5 over a Node81F for one polygon, a Node4 of those for more. The vertex and
// string pools take the polygons in list order, as the dumps on the run's output show them.
//
// The dumps are formatted later than the pools are filled, many pairs side by side, so the
// emitter holds the run's output of the conversion: every other text meant for it between two
// lists goes through Say, and Flush writes what is pending. Until Flush, the emitted nodes must
// stay as they are.
class PolyEmitter {
public:
    PolyEmitter(ZertexList* vertices, GStringList* strings, const Cupboard* cupboard);
    ~PolyEmitter();
    PolyEmitter(const PolyEmitter&) = delete;
    PolyEmitter& operator=(const PolyEmitter&) = delete;

    // The bytes of the records of the nodes made are added to `added` when it is given.
    std::unique_ptr<Node> Emit(const PolyList& list, int64_t* added = nullptr);
    // A text for the run's output, after everything emitted so far.
    void Say(std::string_view text);
    void Flush();

private:
    // What a polygon's material gives its nodes.
    struct Look {
        bool known = false;
        int32_t materialRef = 0;
        int32_t subMaterial = 0;
        int32_t colour = 0;
        int32_t stringId = 0;
        bool hasText = false;
        std::string_view text;  // the string table's
    };
    // One piece of the pending output: a text of `said_`, or the dump of a pair, alone or in a group.
    enum class Form : uint8_t { Text, Single, Grouped };
    struct Pending {
        Form form;
        const Node5* pair;  // null for a text
        size_t begin, end;  // the text's bytes in `said_`
    };
    const Look& LookOf(const Poly& poly);
    Look MakeLook(int32_t materialRef, int32_t subMaterial);
    std::unique_ptr<Node5> Pair(const Poly& poly);
    static int64_t PairBytes(Node5& pair);
    void Queue(Form form, const Node5* pair);
    // A batch of pairs, or of bytes of names and texts, is waiting: it is written before more come.
    bool Full() const;

    ZertexList* vertices_;
    GStringList* strings_;
    const Cupboard* cupboard_;
    bool dumping_;
    Look look_;
    // Every look made so far, by its material's two numbers: a pool of polygons whose materials
    // alternate asks the cupboard and the string table once per material, not once per change.
    std::unordered_map<uint64_t, Look> looks_;
    std::vector<Pending> pending_;
    size_t pendingPairs_ = 0;
    size_t pendingNames_ = 0;  // the bytes of the pending pairs' texture names
    std::string said_;
    OrderedRuns runs_;
};

// The plane pool position of the list's first polygon's plane, recomputed first; -1 when there is
// no polygon, no pool or no usable plane.
int planeIndex(PolyList& list, ZertexList* planes);

}  // namespace ase2bzm

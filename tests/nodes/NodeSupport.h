// Test helpers for node records: write a tree at an offset, make plane nodes, build number lists.
#pragma once

#include <memory>

#include "nodes/Node.h"
#include "nodes/Node10.h"
#include "nodes/PlaneNodes.h"
#include "output/RecordIO.h"
#include "support/WrittenBytes.h"

namespace ase2bzm::test {

struct WrittenTree {
    Bytes bytes;  // byte i of the file stands for offset i
    int root = -1;
};

// Pads the file with `at` bytes so that file positions and record offsets coincide.
inline WrittenTree writeTree(Node& node, int at, ZertexList* vertices = nullptr, ZertexList* planes = nullptr) {
    WrittenTree out;
    out.bytes = bytesWritten([&](ByteWriter& f) {
        for (int i = 0; i < at; ++i) WriteByte(f, 0xEE);
        out.root = node.Write(f, at, vertices, planes);
    });
    return out;
}

// The words a node's subtree wrote, behind the padding.
inline std::vector<uint32_t> recordWords(Node& node, int at, ZertexList* vertices = nullptr,
                                         ZertexList* planes = nullptr) {
    return wordsOf(writeTree(node, at, vertices, planes).bytes, static_cast<size_t>(at));
}

// A plane node of the given type code (6, 8, 9, anything else NodeB) on a plane pool position.
inline std::unique_ptr<PlaneNode> planeNode(int code, int plane) {
    std::unique_ptr<PlaneNode> n;
    switch (code) {
        case 6: n = std::make_unique<Node6>(); break;
        case 8: n = std::make_unique<Node8>(); break;
        case 9: n = std::make_unique<Node9>(); break;
        default: n = std::make_unique<NodeB>(); break;
    }
    n->plane = plane;
    return n;
}

inline std::unique_ptr<Node10> numbers(std::initializer_list<int32_t> values) {
    auto n = std::make_unique<Node10>();
    for (int32_t v : values) n->AddNumber(v);
    return n;
}

}  // namespace ase2bzm::test

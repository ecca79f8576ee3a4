// The walk over a whole subtree in post-order, without recursion.
#pragma once

#include <vector>

#include "nodes/Node.h"

namespace ase2bzm {

// Calls `visit` on every node of the subtree, each node's children in slot order before the node
// itself, and `empty` for every empty child slot at its place in that order.
template <class Visit, class Empty>
void VisitPostOrder(Node& root, Visit visit, Empty empty) {
    struct Frame {
        Node* node;
        int next;
    };
    std::vector<Frame> stack{Frame{&root, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.node->ChildCount()) {
            Node* done = top.node;
            stack.pop_back();
            visit(*done);
            continue;
        }
        Node* child = top.node->ChildSlot(top.next++)->get();
        if (child)
            stack.push_back(Frame{child, 0});
        else
            empty();
    }
}

}  // namespace ase2bzm

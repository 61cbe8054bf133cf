// The commands being waited for, as a list threaded through nodes that live
// on each waiting thread's stack: no bound on how many, no allocation while
// starting one, and nothing to destroy when the program exits. Internal to
// the runners; the caller holds the runner's lock.
#pragma once

namespace norvesta::platform {

template <class Node>
struct RunningList {
    Node* head = nullptr;

    void add(Node* n) noexcept {
        n->prev = nullptr;
        n->next = head;
        if (head)
            head->prev = n;
        head = n;
    }
    void remove(Node* n) noexcept {
        if (n->prev)
            n->prev->next = n->next;
        else if (head == n)
            head = n->next;
        if (n->next)
            n->next->prev = n->prev;
        n->prev = n->next = nullptr;
    }
    template <class F>
    void for_each(F f) noexcept {
        for (Node* n = head; n; n = n->next)
            f(*n);
    }
};

}  // namespace norvesta::platform

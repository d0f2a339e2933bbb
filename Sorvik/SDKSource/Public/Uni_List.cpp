// The list_ family: a singly linked list with head, tail and count.

#include <cstdio>
#include <cstdlib>

#include "Sorvik/Internal.h"

using VX_INT32 = int32_t;

namespace {

bool listCheckFailed(unsigned line, const char* condition) {
    std::fprintf(stderr, "%s:%u: listCheckFailed assertion `%s'\n", "Uni_List", line, condition);
    return false;
}
// A failed check only prints, in any build, and the program goes on, so a function that must not
// continue has to act on the false result. __LINE__ expands at the place of use, so the message
// names the line of the check.
#define LIST_CHECK(condition) ((condition) ? true : listCheckFailed(__LINE__, #condition))

}  // namespace

extern "C" {

list_t* list_create(void) { return static_cast<list_t*>(std::calloc(1, sizeof(list_t))); }

list_node* list_node_create(void* data) {
    auto* node = static_cast<list_node*>(std::calloc(1, sizeof(list_node)));
    if (node != nullptr) node->data = data;
    return node;
}

list_node* list_key_create(void* key) { return list_node_create(key); }

// Links the node itself, not a copy, and overwrites its next, so the node must not be in a list
// already: whatever followed it there would be cut off.
int list_append_node(list_t* in_list, list_node* node) {
    if (in_list == nullptr || node == nullptr || !LIST_CHECK(in_list->size >= 0)) return 0;
    node->next = nullptr;
    if (in_list->tail != nullptr) {
        in_list->tail->next = node;
    } else {
        in_list->head = node;
    }
    in_list->tail = node;
    ++in_list->size;
    return 1;
}

list_node* list_remove_head(list_t* in_list) {
    if (in_list == nullptr || in_list->head == nullptr) return nullptr;
    list_node* node = in_list->head;
    in_list->head = node->next;
    // When the last node goes, tail must go too, or the next append would write through a node
    // that list_remove_all has already freed.
    if (in_list->head == nullptr) in_list->tail = nullptr;
    node->next = nullptr;
    --in_list->size;
    return node;
}

// Unlinks every node holding this very pointer and returns how many; the nodes are freed, the data
// is not. previous stays where it is after a removal, so neighbouring matches work: taking B out
// of A, B, B leaves head and tail on A and returns 2.
int list_remove_node(list_t* in_list, void* data) {
    if (in_list == nullptr) return 0;
    int removed = 0;
    list_node* previous = nullptr;
    list_node* node = in_list->head;
    while (node != nullptr) {
        list_node* next = node->next;
        if (node->data == data) {
            if (previous != nullptr) {
                previous->next = next;
            } else {
                in_list->head = next;
            }
            if (in_list->tail == node) in_list->tail = previous;
            std::free(node);
            --in_list->size;
            ++removed;
        } else {
            previous = node;
        }
        node = next;
    }
    return removed;
}

void list_remove_all(list_t* in_list, list_release_fn release) {
    if (in_list == nullptr) return;
    while (list_node* node = list_remove_head(in_list)) {
        // release gets the node, not its data, and must not free the node itself, which is freed
        // right after.
        if (release != nullptr) release(node);
        std::free(node);
    }
    in_list->size = 0;
}

void list_destroy(list_t** in_list, list_release_fn release) {
    if (in_list == nullptr || *in_list == nullptr) return;
    list_remove_all(*in_list, release);
    LIST_CHECK((*in_list)->size==0);
    std::free(*in_list);
    *in_list = nullptr;
}

list_node* list_node_at(list_t* in_list, int index) {
    if (in_list == nullptr || !LIST_CHECK(index >=0 && index < (VX_INT32)in_list->size)) return nullptr;
    list_node* node = in_list->head;
    for (int i = 0; i < index && node != nullptr; ++i) node = node->next;
    return node;
}

int list_size(const list_t* in_list) { return in_list == nullptr ? 0 : in_list->size; }

// A copy with nodes of its own (holding the same data pointers), so that
// changing or destroying one list never touches the other.
list_t* list_copy(const list_t* in_list) {
    if (in_list == nullptr) return nullptr;
    list_t* copy = list_create();
    if (copy == nullptr) return nullptr;
    for (list_node* node = in_list->head; node != nullptr; node = node->next) {
        list_node* own = list_node_create(node->data);
        if (own == nullptr) {
            // No release function here: the data pointers are still in use by the source list.
            list_destroy(&copy, nullptr);
            return nullptr;
        }
        list_append_node(copy, own);
    }
    return copy;
}

// Moves second's nodes behind first's without copying: sizes 2 and 3 become 5 and 0. Emptying
// second keeps the nodes from being freed twice, but the caller still has to destroy it. Joining a
// list to itself is refused, since its tail would then point to its own head.
int list_concat(list_t* first, list_t* second) {
    if (first == nullptr || second == nullptr || first == second) return 0;
    if (second->head != nullptr) {
        if (first->tail != nullptr) {
            first->tail->next = second->head;
        } else {
            first->head = second->head;
        }
        first->tail = second->tail;
        first->size += second->size;
    }
    second->head = second->tail = nullptr;
    second->size = 0;
    return 1;
}

}

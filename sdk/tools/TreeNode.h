#pragma once
// A generic tree: each node holds a value, a parent and ordered children, enumerates its subtree
// depth first (pre-order) as it is read, and keeps a flat search registry of itself and every node
// added below it later, in order of addition.
//
// Ownership: a node owns its children through `Children`; `Parent` and the registry only observe,
// and read as empty once the node they name is gone. Assigning `Parent`, `Children` or `Data`
// directly updates no registry, so a later search may miss nodes, but it never touches a freed one.
// Nodes are neither copied nor moved: a copy would carry a registry that names another tree.
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T>
class TreeNode {
public:
    /// A reference to a node that reads as null once the node is destroyed.
    class NodeRef {
    public:
        NodeRef() = default;
        NodeRef(std::nullptr_t) {}
        NodeRef(TreeNode* node) : node(node), life(node ? node->life : nullptr) {}
        TreeNode* Get() const { return life.expired() ? nullptr : node; }
        TreeNode* operator->() const { return Get(); }
        explicit operator bool() const { return Get() != nullptr; }
        bool operator==(const TreeNode* other) const { return Get() == other; }

    private:
        TreeNode* node = nullptr;
        std::weak_ptr<void> life;
    };

    /// The subtree in pre-order, read lazily: one position per level of depth, each step reading
    /// the current `Children`. Input only: it cannot be reset. Nodes added while it is read are met
    /// if the walk has not passed their place; no node may be removed meanwhile.
    class Enumerator {
    public:
        class iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = TreeNode*;
            using difference_type = std::ptrdiff_t;
            using pointer = TreeNode* const*;
            using reference = TreeNode* const&;

            iterator() = default;
            explicit iterator(TreeNode* start) : current(start) {}
            TreeNode* const& operator*() const { return current; }
            iterator& operator++() {
                // Down into the first child, else on to the next sibling of the nearest ancestor that has
                // one.
                levels.push_back({current->Children.begin(), current->Children.end()});
                current = nullptr;
                while (!levels.empty()) {
                    Depth& depth = levels.back();
                    if (depth.next != depth.end) {
                        current = (depth.next++)->get();
                        if (current) return *this;
                        continue;
                    }
                    levels.pop_back();
                }
                return *this;
            }
            void operator++(int) { ++*this; }
            bool operator==(const iterator& other) const { return current == other.current; }

        private:
            struct Depth {
                typename std::list<std::shared_ptr<TreeNode>>::iterator next, end;
            };
            TreeNode* current = nullptr;
            std::vector<Depth> levels;
        };

        explicit Enumerator(TreeNode* start) : start(start) {}
        iterator begin() const { return iterator(start); }
        iterator end() const { return iterator(); }

    private:
        TreeNode* start;
    };

    T Data;
    /// Null for a root, and once the parent is gone.
    NodeRef Parent;
    /// In order of addition; the tree owns its nodes through these.
    std::list<std::shared_ptr<TreeNode>> Children;

    explicit TreeNode(T data) : Data(std::move(data)) {}
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;
    virtual ~TreeNode() = default;

    bool IsRoot() const { return !Parent; }
    bool IsLeaf() const { return Children.empty(); }
    /// 0 for a root; worked out by walking up.
    int Level() const { return IsRoot() ? 0 : Parent->Level() + 1; }
    /// This node plus every node added below it that still exists.
    int Count() const {
        int n = 1;
        for (const auto& entry : elementsIndex) n += entry.expired() ? 0 : 1;
        return n;
    }

    /// Adds a child holding `child` and registers it with every ancestor.
    TreeNode* AddChild(T child) {
        auto node = std::make_shared<TreeNode>(std::move(child));
        node->Parent = this;
        Children.push_back(node);
        for (TreeNode* n = this; n; n = n->Parent.Get()) n->elementsIndex.push_back(node);
        return node.get();
    }

    /// The first node of the registry (this node, then descendants in order of addition) matching;
    /// nodes destroyed since they were added are passed over.
    TreeNode* FindTreeNode(const std::function<bool(TreeNode*)>& predicate) {
        if (predicate(this)) return this;
        for (const auto& entry : elementsIndex)
            if (std::shared_ptr<TreeNode> n = entry.lock(); n && predicate(n.get())) return n.get();
        return nullptr;
    }

    /// Whether any node of the whole tree (searched from its root, pre-order) holds `item`.
    bool ContainsInTree(const T& item) {
        TreeNode* root = this;
        for (int i = Level(); i > 0; --i) root = root->Parent.Get();
        for (TreeNode* n : *root)
            if (n->Data == item) return true;
        return false;
    }

    /// The subtree in pre-order, this node first, read as it is walked.
    Enumerator GetEnumerator() { return Enumerator(this); }
    typename Enumerator::iterator begin() { return GetEnumerator().begin(); }
    typename Enumerator::iterator end() { return GetEnumerator().end(); }

    /// The value's text, or "[data null]" when there is none.
    virtual std::string ToString() const {
        if constexpr (std::is_pointer_v<T> || std::is_same_v<T, std::nullptr_t>) {
            if (!Data) return "[data null]";
            std::ostringstream s;
            s << *Data;
            return s.str();
        } else if constexpr (requires {
                                 Data.has_value();
                                 *Data;
                             }) {
            if (!Data.has_value()) return "[data null]";
            std::ostringstream s;
            s << *Data;
            return s.str();
        } else {
            std::ostringstream s;
            s << Data;
            return s.str();
        }
    }

private:
    // Expires with the node: what NodeRef watches.
    const std::shared_ptr<char> life = std::make_shared<char>();
    // Every node added below this one, in order of addition (this node itself comes first in searches).
    std::list<std::weak_ptr<TreeNode>> elementsIndex;
};

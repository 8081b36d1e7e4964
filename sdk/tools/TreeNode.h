#pragma once
// A generic tree: each node holds a value, a parent and ordered children, enumerates its subtree
// depth first (pre-order), and keeps a flat search registry of itself and every node added below it
// later, in order of addition.
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

template <typename T>
class TreeNode {
public:
    T Data;
    /// Not owning; null for a root.
    TreeNode* Parent = nullptr;
    /// In order of addition; the tree owns its nodes through these.
    std::list<std::shared_ptr<TreeNode>> Children;

    explicit TreeNode(T data) : Data(std::move(data)) { elementsIndex.push_back(this); }
    virtual ~TreeNode() = default;

    bool IsRoot() const { return Parent == nullptr; }
    bool IsLeaf() const { return Children.empty(); }
    /// 0 for a root; worked out by walking up.
    int Level() const { return IsRoot() ? 0 : Parent->Level() + 1; }
    /// This node plus every node added below it.
    int Count() const { return static_cast<int>(elementsIndex.size()); }

    /// Adds a child holding `child` and registers it with every ancestor.
    TreeNode* AddChild(T child) {
        auto node = std::make_shared<TreeNode>(std::move(child));
        node->Parent = this;
        Children.push_back(node);
        for (TreeNode* n = this; n; n = n->Parent) n->elementsIndex.push_back(node.get());
        return node.get();
    }

    /// The first node of the registry (this node, then descendants in order of addition) matching.
    TreeNode* FindTreeNode(const std::function<bool(TreeNode*)>& predicate) const {
        for (TreeNode* n : elementsIndex)
            if (predicate(n)) return n;
        return nullptr;
    }

    /// Whether any node of the whole tree (searched from its root, pre-order) holds `item`.
    bool ContainsInTree(const T& item) const {
        const TreeNode* root = this;
        for (int i = Level(); i > 0; --i) root = root->Parent;
        for (const TreeNode* n : root->Enumerate())
            if (n->Data == item) return true;
        return false;
    }

    /// The subtree in pre-order, this node first.
    std::vector<TreeNode*> Enumerate() const {
        std::vector<TreeNode*> out;
        Collect(const_cast<TreeNode*>(this), out);
        return out;
    }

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
    static void Collect(TreeNode* n, std::vector<TreeNode*>& out) {
        out.push_back(n);
        for (auto& c : n->Children) Collect(c.get(), out);
    }
    std::list<TreeNode*> elementsIndex;
};

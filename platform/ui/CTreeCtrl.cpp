/*
 * Keeps a tree of text items in memory behind opaque handles. A handle is the address of its item,
 * and a handle passed in is only compared with the addresses in the tree, not followed. Each
 * parent owns its children in sibling order, so erasing an item frees its whole subtree. The root
 * item is internal: its children are the top level, and the text and data calls refuse it.
 */
#include "platform/ui/CTreeCtrl.h"

#include <algorithm>

struct CTreeCtrl::Item
{
    CString text;
    UINT_PTR data = 0;
    Item* parent = nullptr;
    std::vector<std::unique_ptr<Item>> children;

    // The address stays valid while siblings come and go, because the vector moves the unique_ptrs
    // and not the items.
    HTREEITEM handle() { return reinterpret_cast<HTREEITEM>(this); }
};

CTreeCtrl::CTreeCtrl() : m_root(std::make_unique<Item>()) {}

CTreeCtrl::~CTreeCtrl() = default;

// Handles are checked against the tree, so a stale or foreign handle is refused
// instead of being followed.
CTreeCtrl::Item* CTreeCtrl::find(HTREEITEM handle) const
{
    // Null and TVI_ROOT both name the internal root, so callers that must not touch it compare the
    // result with m_root.
    if (!handle || handle == TVI_ROOT)
        return m_root.get();
    // An explicit stack instead of recursion, so a deep tree does not use up the call stack. The
    // time grows with the number of items.
    std::vector<Item*> pending{m_root.get()};
    while (!pending.empty()) {
        Item* item = pending.back();
        pending.pop_back();
        if (item->handle() == handle)
            return item;
        for (auto& child : item->children)
            pending.push_back(child.get());
    }
    return nullptr;
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM insertAfter)
{
    Item* owner = find(parent);
    if (!owner)
        return nullptr;
    auto item = std::make_unique<Item>();
    item->text = text ? text : "";
    item->parent = owner;
    Item* added = item.get();
    auto& siblings = owner->children;
    if (insertAfter == TVI_FIRST) {
        siblings.insert(siblings.begin(), std::move(item));
    } else if (insertAfter == TVI_LAST || !insertAfter || insertAfter == TVI_ROOT) {
        siblings.push_back(std::move(item));
    } else {
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](const auto& sibling) { return sibling->handle() == insertAfter; });
        // The sibling must have the same parent; an item of another branch is refused too, and the
        // new item is freed on return.
        if (it == siblings.end())
            return nullptr;
        // With siblings A and B and insertAfter A, the new item lands before B: A, new, B.
        siblings.insert(it + 1, std::move(item));
    }
    return added->handle();
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM handle)
{
    if (handle == TVI_ROOT || !handle)
        return DeleteAllItems();
    Item* item = find(handle);
    if (!item || !item->parent)
        return FALSE;
    auto& siblings = item->parent->children;
    // Erasing the owning pointer frees the descendants as well, so their handles are no longer
    // found.
    std::erase_if(siblings, [&](const auto& sibling) { return sibling.get() == item; });
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    m_root->children.clear();
    return TRUE;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM handle, UINT_PTR data)
{
    Item* item = find(handle);
    if (!item || item == m_root.get())
        return FALSE;
    item->data = data;
    return TRUE;
}

UINT_PTR CTreeCtrl::GetItemData(HTREEITEM handle) const
{
    Item* item = find(handle);
    // An unknown handle gives 0, which is also the data word of a new item.
    return item && item != m_root.get() ? item->data : 0;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM handle, const char* text)
{
    Item* item = find(handle);
    if (!item || item == m_root.get())
        return FALSE;
    item->text = text ? text : "";
    return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM handle) const
{
    Item* item = find(handle);
    return item && item != m_root.get() ? item->text : CString();
}

UINT CTreeCtrl::GetCount() const
{
    UINT count = 0;
    std::vector<Item*> pending{m_root.get()};
    while (!pending.empty()) {
        Item* item = pending.back();
        pending.pop_back();
        // Children are counted when pushed, so the root itself is left out: two top-level items,
        // one with three children, give 5.
        for (auto& child : item->children) {
            ++count;
            pending.push_back(child.get());
        }
    }
    return count;
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    return m_root->children.empty() ? nullptr : m_root->children.front()->handle();
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM handle) const
{
    Item* item = find(handle);
    // A top-level item answers null, which keeps the internal root from leaking out as a handle.
    if (!item || !item->parent || item->parent == m_root.get())
        return nullptr;
    return item->parent->handle();
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM handle) const
{
    Item* item = find(handle);
    // For null or TVI_ROOT this is the first top-level item, the same as GetRootItem.
    return item && !item->children.empty() ? item->children.front()->handle() : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM handle) const
{
    Item* item = find(handle);
    if (!item || !item->parent)
        return nullptr;
    auto& siblings = item->parent->children;
    // Stops one short of the end, so the last sibling falls through to null.
    for (size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i].get() == item)
            return siblings[i + 1]->handle();
    return nullptr;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM handle) const
{
    Item* item = find(handle);
    return item && !item->children.empty();
}

#pragma once
// A tree of items with a text and one data word each, as the component tree view
// fills it. The items are held in memory; a window that shows them is not part
// of this class.
#include "platform/core/WavemillExport.h"
#include "platform/core/WinTypes.h"
#include "platform/core/CString.h"

#include <memory>
#include <vector>

struct _TREEITEM;
using HTREEITEM = _TREEITEM*;

// Special insertion handles with their documented values.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));

class WAVEMILL_EXPORT CTreeCtrl
{
public:
    CTreeCtrl();
    ~CTreeCtrl();
    CTreeCtrl(const CTreeCtrl&) = delete;
    CTreeCtrl& operator=(const CTreeCtrl&) = delete;

    // Inserts an item under parent (TVI_ROOT or null for the top level), first
    // or last among its siblings or after the sibling given; null when parent or
    // insertAfter is not an item of this tree.
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM insertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();

    BOOL SetItemData(HTREEITEM item, UINT_PTR data);
    UINT_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    CString GetItemText(HTREEITEM item) const;

    UINT GetCount() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const;

private:
    struct Item;
    Item* find(HTREEITEM handle) const;
    std::unique_ptr<Item> m_root;
};

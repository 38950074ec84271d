#pragma once
// Replaces the lines of a multi-selection list box and keeps selected every new line whose text
// was selected before, wherever it now stands.
class CListBox;
class COwningList;

// The texts are CCollectableString members; the list is walked, not changed.
void RefillListBox(CListBox* list, COwningList* texts);

#pragma once
// The notice classes by type: the game screen builds each notice here from its data record and
// what the type's class is made with. A type whose class the client does not have yet answers
// null; the record is freed. Adding a notice class is one line in the table.
class CAdvisor;
class CImage;
class CMapPort;
class CNation;
class CNotice;
class CScreenServices;
class CWorldLink;

// What a notice class may be made with besides its data record.
struct NoticeInputs {
  int type = 0;
  CImage* background = nullptr;  // skin picture 0
  CScreenServices* services = nullptr;
  CNation* nation = nullptr;
  CAdvisor* advisor = nullptr;
  CWorldLink* worldLink = nullptr;
  CMapPort* map = nullptr;  // the cell map view
};

// The notice of the type, which takes the record over; null, with the record freed, when the
// type has no class.
CNotice* MakeNotice(const NoticeInputs& inputs, void* data);
// Frees a record that no notice took over (a type without a record frees nothing).
void FreeNoticeData(int type, void* data);
// The sound played once a notice of the type is made from this record; 0 for none.
int NoticeSound(int type, const void* data);
// A new record of the type with every field at its default, for tests and tools that open
// each notice; null for a type without a record.
void* NewNoticeData(int type);

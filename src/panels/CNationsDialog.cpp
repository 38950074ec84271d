/*
 * Registers the dialog template of the nations panel and exchanges its values with the dialog's
 * members. The two list boxes are bound as control objects that the notice fills directly. The
 * figures are strings that the notice formats first and then shows all at once with
 * UpdateData(FALSE).
 */
#include "panels/CNationsDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/DataExchange.h"

namespace {

// The nation list allows several lines to be chosen, which spying accepts, while sabotage and
// offers need exactly one. The hidden text at IDC_CONTENTS_PLACE only marks a place: the notice
// reads its rectangle and puts the item grid there. The first texts of the figures last until the
// first UpdateData(FALSE).
const bool kNationsRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_NATIONS, 0, 0, 285, 185, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
    {
        LText("&Other nations led by:", IDC_STATIC, 0, 0, 100, 8),
        ListBox(IDC_NATION_LIST, 0, 9, 100, 152, LBS_EXTENDEDSEL | WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
        LText("Nation bounded by:", IDC_STATIC, 108, 0, 68, 8),
        LText("[0,0,0,0] and [0,0,0,0]", IDC_NATION_TERRITORY, 178, 0, 107, 8),
        LText("Nations age:", IDC_STATIC, 108, 10, 68, 8),
        LText("", IDC_NATION_AGE, 178, 10, 107, 8),
        LText("Population:", IDC_STATIC, 108, 20, 68, 8),
        LText("", IDC_NATION_POPULATION, 178, 20, 107, 8),
        LText("Cells claimed:", IDC_STATIC, 108, 30, 68, 8),
        LText("", IDC_NATION_CELLS, 178, 30, 107, 8),
        LText("Average morale:", IDC_STATIC, 108, 40, 68, 8),
        LText("0%", IDC_NATION_MORALE, 178, 40, 107, 8),
        LText("Reserves:", IDC_STATIC, 108, 52, 68, 8),
        LText("Food:", IDC_STATIC, 112, 62, 40, 8),
        LText("", IDC_NATION_FOOD, 152, 62, 44, 8),
        LText("Scrap:", IDC_STATIC, 200, 62, 40, 8),
        LText("", IDC_NATION_SCRAP, 240, 62, 45, 8),
        LText("Points:", IDC_STATIC, 112, 72, 40, 8),
        LText("", IDC_NATION_POINTS, 152, 72, 44, 8),
        LText("Diplomacy:", IDC_STATIC, 200, 72, 40, 8),
        LText("", IDC_NATION_DIPLOMACY, 240, 72, 45, 8),
        LText("Resources:", IDC_STATIC, 108, 84, 80, 8),
        ListBox(IDC_NATION_RESOURCES, 108, 93, 80, 68, WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
        LText("Items:", IDC_STATIC, 194, 84, 91, 8),
        LText("Contents ButtonPane", IDC_CONTENTS_PLACE, 194, 93, 91, 68).Not(WS_VISIBLE),
        PushButton("&Spy", IDC_NATION_SPY, 0, 167, 40, 14),
        PushButton("Sa&botage...", IDC_NATION_SABOTAGE, 44, 167, 50, 14),
        PushButton("O&ffer...", IDC_NATION_OFFER, 98, 167, 40, 14),
        DefPushButton("Done", IDOK, 245, 167, 40, 14),
    }));

}  // namespace

// The id has to match the one registered above.
CNationsDialog::CNationsDialog(CWnd* pParent) : CPanelDialog(IDD_NATIONS, pParent) {}

void CNationsDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NATION_LIST, m_nations);
  DDX_Control(pDX, IDC_NATION_RESOURCES, m_resources);
  // The figures are exchanged as text and not as numbers, so that they can be blank when no single
  // nation is shown; a number would appear as 0.
  DDX_Text(pDX, IDC_NATION_CELLS, m_cells);
  DDX_Text(pDX, IDC_NATION_MORALE, m_morale);
  DDX_Text(pDX, IDC_NATION_DIPLOMACY, m_diplomacy);
  DDX_Text(pDX, IDC_NATION_POINTS, m_points);
  DDX_Text(pDX, IDC_NATION_FOOD, m_food);
  DDX_Text(pDX, IDC_NATION_SCRAP, m_scrap);
  DDX_Text(pDX, IDC_NATION_POPULATION, m_population);
  DDX_Text(pDX, IDC_NATION_TERRITORY, m_territory);
  DDX_Text(pDX, IDC_NATION_AGE, m_age);
}

/*
 * Gives the client's dialog templates, controls, icon and bitmaps their numbers as compile-time
 * constants; no code runs here. A number must equal the one in the resource it names, or a lookup
 * such as GetDlgItem finds no control. Control ids need to be unique only within one dialog,
 * because a lookup goes through that dialog's window, so panels reuse numbers: 1101 stands under
 * four names below. The dialog template ids, in contrast, are all different. Some ids name the
 * first of a run, so the numbers after them are taken too.
 */
#pragma once
// The resource ids of the client's panels and dialogs: the dialog templates and their controls.
#include "platform/ui/WinDefs.h"

// Dialog templates.
constexpr UINT IDD_ABOUTBOX = 100;
// A new template needs a number that no other IDD_ constant has, including those further down:
// 131, 132 and 135 to 138 look free in this block but belong to later groups.
constexpr UINT IDD_LOGIN = 130;
constexpr UINT IDD_MESSAGE_BOX = 134;
constexpr UINT IDD_OPTIONS = 140;
constexpr UINT IDD_INFO_TEXT = 148;
constexpr UINT IDD_PAGED_TEXT = 157;
constexpr UINT IDD_ADVICE = 164;

// The client's icon.
constexpr UINT IDR_MAINFRAME = 128;

// World entry.
constexpr UINT IDC_GAME_NAME = 1001;
constexpr UINT IDC_PASSWORD = 1002;
constexpr UINT IDC_CONTINUE = 1003;
constexpr UINT IDC_NEW_PLAYER = 1004;
constexpr UINT IDC_SCENARIOS = 1005;
constexpr UINT IDC_RESET_PLAYER = 1006;

// Message box.
constexpr UINT IDC_MESSAGE_TEXT = 1023;

// Info text.
constexpr UINT IDC_INFO_TEXT = 1062;

// Paged text.
constexpr UINT IDC_NEXT_PAGE = 1100;
// The ids of the next and previous page are 28 apart, so neither can be worked out from the other.
constexpr UINT IDC_PREVIOUS_PAGE = 1128;
constexpr UINT IDC_PAGE_AREA = 1129;

// Advice.
constexpr UINT IDC_ADVICE_PICTURE = 1130;
constexpr UINT IDC_ADVICE_TEXT = 1131;
constexpr UINT IDC_ASK_ADVISOR = 1132;
// 1133 is left out, so the advice ids cannot be walked by index from 1130.
constexpr UINT IDC_GO_THERE = 1134;

// Options.
constexpr UINT IDC_SOUND_EFFECTS = 1209;
constexpr UINT IDC_BACKGROUND_MUSIC = 1210;

// Assigning people: the pane panel and the economy notice's page.
constexpr UINT IDD_ASSIGN_PEOPLE = 131;
constexpr UINT IDD_ASSIGN_PAGE = 132;
// The two templates share this one set of control ids; the dialog window that is asked decides
// whose control a lookup finds.
constexpr UINT IDC_ASSIGN_LIST = 1007;
constexpr UINT IDC_ASSIGN_AMOUNT = 1008;
constexpr UINT IDC_ASSIGN_EVEN = 1011;
constexpr UINT IDC_ASSIGN_ALL = 1012;
constexpr UINT IDC_ASSIGN_NONE = 1014;
constexpr UINT IDC_ASSIGN_DESCRIPTION = 1017;
constexpr UINT IDC_ASSIGN_AVAILABLE = 1019;
constexpr UINT IDC_ASSIGN_UNIT = 1021;
constexpr UINT IDC_ASSIGN_PLUS = 1022;
// 1023 is also IDC_MESSAGE_TEXT, in another dialog, so the number alone does not tell the two
// apart.
constexpr UINT IDC_ASSIGN_MINUS = 1023;

// Item pick.
constexpr UINT IDD_ITEM_PICK = 145;
constexpr UINT IDC_ITEM_LIST = 1034;
constexpr UINT IDC_ITEM_QUANTITY = 1054;
constexpr UINT IDC_ITEM_FOR_TRADE = 1055;
// 1017 also stands for IDC_ASSIGN_DESCRIPTION and IDC_TRADE_RESULTS_TITLE. Two of these as cases
// of one switch would not compile.
constexpr UINT IDC_ITEM_DESCRIPTION = 1017;
constexpr UINT IDC_ITEM_COSTS = 1057;
constexpr UINT IDC_ITEM_PICTURE = 1092;

// Cell name and cell message.
constexpr UINT IDD_CELL_NAME = 138;
constexpr UINT IDC_CELL_NAME_LABEL = 1035;
constexpr UINT IDC_CELL_NAME = 1036;
constexpr UINT IDC_MAKE_CAPITAL = 1037;
constexpr UINT IDD_CELL_MESSAGE = 151;
constexpr UINT IDC_CELL_MESSAGE_LABEL = 1090;
constexpr UINT IDC_CELL_MESSAGE_TEXT = 1091;

// Pane dialogs: cell terrain, cell status, cell summary, graph legend, economy flow.
constexpr UINT IDD_CELL_TERRAIN = 143;
constexpr UINT IDD_CELL_STATUS = 144;
constexpr UINT IDD_CELL_SUMMARY = 146;
constexpr UINT IDD_GRAPH_LEGEND = 149;
constexpr UINT IDD_ECONOMY_FLOW = 150;

// Cell terrain.
constexpr UINT IDC_TERRAIN_NAME = 1039;
constexpr UINT IDC_FOOD_GAUGE = 1040;
constexpr UINT IDC_SCRAP_GAUGE = 1041;
constexpr UINT IDC_SETTLEMENT_GAUGE = 1042;
constexpr UINT IDC_TERRAIN_TEXT = 1043;
constexpr UINT IDC_TERRAIN_POPUP = 1202;
constexpr UINT IDC_TERRAIN_OWNER = 1204;

// Cell status.
constexpr UINT IDC_STATUS_TITLE = 1044;
constexpr UINT IDC_MORALE = 1045;
constexpr UINT IDC_FOOD_PRODUCTION = 1046;
constexpr UINT IDC_SCRAP_MINING = 1047;
constexpr UINT IDC_PROTECTION = 1048;
// Each gauge has the id of its namesake above plus 4: morale is 1045 and 1049, protection 1048 and
// 1052.
constexpr UINT IDC_MORALE_GAUGE = 1049;
constexpr UINT IDC_FOOD_PRODUCTION_GAUGE = 1050;
constexpr UINT IDC_SCRAP_MINING_GAUGE = 1051;
constexpr UINT IDC_PROTECTION_GAUGE = 1052;

// Cell summary.
constexpr UINT IDC_SUMMARY_TITLE = 1058;
constexpr UINT IDC_SUMMARY_ACTIVITY = 1059;
constexpr UINT IDC_SUMMARY_ITEMS = 1060;
constexpr UINT IDC_SUMMARY_ICONS = 1061;

// Graph legend and economy flow: the pictures' places from 1063, the values from 1080, and the
// chart's place or the economy's box.
constexpr UINT IDC_PANE_PICTURE_FIRST = 1063;
// The box ends the picture run: from 1063 there is room for ten ids, 1063 to 1072, and an eleventh
// picture would land on 1073.
constexpr UINT IDC_PANE_BOX = 1073;
constexpr UINT IDC_PANE_VALUE_FIRST = 1080;

// Encyclopedia pages.
constexpr UINT IDD_INFO_PAGE = 167;
constexpr UINT IDD_HELP_PAGE = 168;
// The two pages have separate runs, 1144 to 1148 and 1149 to 1151, so no id means two things
// across them.
constexpr UINT IDC_INFO_LIST = 1144;
constexpr UINT IDC_INFO_PICTURE = 1145;
constexpr UINT IDC_INFO_TITLE = 1146;
constexpr UINT IDC_INFO_SUBTITLE = 1147;
constexpr UINT IDC_INFO_DESCRIPTION = 1148;
constexpr UINT IDC_HELP_LIST = 1149;
constexpr UINT IDC_HELP_PICTURE = 1150;
constexpr UINT IDC_HELP_TEXT = 1151;

// Newsletter.
constexpr UINT IDD_NEWSLETTER = 174;
constexpr UINT IDC_NEWSLETTER_TITLE = 1080;
constexpr UINT IDC_NEWSLETTER_YEAR = 1178;
// Fourteen ids in a row end at 1211 + 13 = 1224, so another control of this dialog must stay clear
// of 1211 to 1224.
constexpr UINT IDC_NEWSLETTER_LINE = 1211;  // the first of fourteen line statics

// Market notice: the trade page (Buy, Sell, Recall) and the trade results.
constexpr UINT IDD_TRADE_PAGE = 155;
constexpr UINT IDD_TRADE_RESULTS = 165;
// In Win32, 3 and 4 are also the button ids IDABORT and IDRETRY, so a command with either number
// has to be read by the dialog it comes from.
constexpr UINT IDC_TRADE_MAKE = 3;    // "-->"
constexpr UINT IDC_TRADE_UNMAKE = 4;  // "<--"
constexpr UINT IDC_TRADE_ORDERS = 1114;
constexpr UINT IDC_TRADE_UNITS = 1115;
constexpr UINT IDC_TRADE_OFFER = 1116;
constexpr UINT IDC_TRADE_LIMIT = 1117;
constexpr UINT IDC_TRADE_ORDERS_LABEL = 1118;
constexpr UINT IDC_TRADE_AVAILABLE_LABEL = 1119;
constexpr UINT IDC_TRADE_UNITS_LABEL = 1120;
constexpr UINT IDC_TRADE_OFFER_LABEL = 1121;
constexpr UINT IDC_TRADE_LIMIT_LABEL = 1122;
constexpr UINT IDC_TRADE_AVAILABLE = 1152;
constexpr UINT IDC_TRADE_RESULTS_TITLE = 1017;
constexpr UINT IDC_TRADE_RESULTS_LIST = 1137;

// Economy notice: the production report, technology and budget pages.
constexpr UINT IDD_TECHNOLOGY_PAGE = 135;
constexpr UINT IDD_BUDGET_PAGE = 136;
constexpr UINT IDD_PRODUCTION_PAGE = 137;
// Two pages use this one id, so the list must be looked up through the right page's window.
// IDC_ITEM_LIST has the same number.
constexpr UINT IDC_ECONOMY_REPORT = 1034;  // the production and budget list views
constexpr UINT IDC_PRODUCTION_ADVICE = 1053;
constexpr UINT IDC_TECH_UNUSED = 1024;
constexpr UINT IDC_TECH_USED = 1025;
constexpr UINT IDC_TECH_USE = 1026;     // "--->"
constexpr UINT IDC_TECH_UNUSE = 1027;   // "<---"
constexpr UINT IDC_TECH_UNUSED_TEXT = 1028;
constexpr UINT IDC_TECH_UNUSED_COSTS = 1029;
// A used id is its unused counterpart plus 2: the texts are 1028 and 1030, the costs 1029 and
// 1031.
constexpr UINT IDC_TECH_USED_TEXT = 1030;
constexpr UINT IDC_TECH_USED_COSTS = 1031;
constexpr UINT IDC_TECH_EXTRA_TEXT = 1203;

// Messages.
constexpr UINT IDD_MESSAGES = 156;
constexpr UINT IDC_MESSAGE_LIST = 1123;
constexpr UINT IDC_MESSAGE_EDIT = 1124;
constexpr UINT IDC_PLAYER_LIST = 1125;
constexpr UINT IDC_SEND = 1126;
constexpr UINT IDC_MESSAGE_WRAP = 1127;

// Cell spy information.
constexpr UINT IDD_CELL_SPY_INFO = 153;
constexpr UINT IDC_SPY_AGAIN = 1099;
constexpr UINT IDC_SPY_HISTORY = 1100;
constexpr UINT IDC_SPY_OWNER = 1101;
constexpr UINT IDC_SPY_POPULATION = 1102;
constexpr UINT IDC_SPY_MORALE = 1103;
constexpr UINT IDC_SPY_PROTECTION = 1104;
constexpr UINT IDC_SPY_FOOD = 1105;
constexpr UINT IDC_SPY_SCRAP = 1106;
constexpr UINT IDC_SPY_RESOURCES = 1108;
constexpr UINT IDC_CONTENTS_PLACE = 1109;  // hidden; where a notice's option list goes

// Goals.
constexpr UINT IDD_GOALS = 166;
constexpr UINT IDC_GOAL_NAME = 1138;
constexpr UINT IDC_GOAL_SCORE = 1139;
constexpr UINT IDC_GOAL_DESCRIPTION = 1140;
constexpr UINT IDC_GOAL_CONDITIONS = 1141;
// Five ids, 1142 to 1146, lie before the captions begin at 1147; a sixth check would collide with
// the first caption in the same dialog.
constexpr UINT IDC_GOAL_CHECK_FIRST = 1142;
constexpr UINT IDC_GOAL_CAPTION_FIRST = 1147;

// Nations.
constexpr UINT IDD_NATIONS = 169;
// Population, morale, food, scrap and resources have the same numbers here as in the cell spy
// dialog, but 1099 to 1101 differ in meaning: 1100 is IDC_SPY_HISTORY there and sabotage here.
constexpr UINT IDC_NATION_SPY = 1099;
constexpr UINT IDC_NATION_SABOTAGE = 1100;
constexpr UINT IDC_NATION_OFFER = 1101;
constexpr UINT IDC_NATION_POPULATION = 1102;
constexpr UINT IDC_NATION_MORALE = 1103;
constexpr UINT IDC_NATION_FOOD = 1105;
constexpr UINT IDC_NATION_SCRAP = 1106;
constexpr UINT IDC_NATION_POINTS = 1107;
constexpr UINT IDC_NATION_RESOURCES = 1108;
constexpr UINT IDC_NATION_DIPLOMACY = 1110;
constexpr UINT IDC_NATION_LIST = 1125;
constexpr UINT IDC_NATION_CELLS = 1152;
constexpr UINT IDC_NATION_TERRITORY = 1168;
constexpr UINT IDC_NATION_AGE = 1169;

// Sabotage and offer goods: the goods picked from the available list, and the gift offer and
// offer answer panels.
constexpr UINT IDD_SABOTAGE = 170;
constexpr UINT IDD_OFFER_GOODS = 171;
constexpr UINT IDD_GIFT_OFFER = 173;
constexpr UINT IDC_PICK_TARGET = 1101;
constexpr UINT IDC_PICK_AVAILABLE = 1156;
constexpr UINT IDC_PICK_UNITS = 1159;
constexpr UINT IDC_PICK_BACK = 1162;
constexpr UINT IDC_PICK_UNITS_LABEL = 1176;
constexpr UINT IDC_SABOTAGE_RESOURCES = 1108;
constexpr UINT IDC_SABOTAGE_EPIDEMIC = 1153;
constexpr UINT IDC_SABOTAGE_RIOT = 1154;
constexpr UINT IDC_SABOTAGE_FOOD = 1155;
constexpr UINT IDC_SABOTAGE_STEAL = 1157;
constexpr UINT IDC_SABOTAGE_COST = 1158;
constexpr UINT IDC_SABOTAGE_PICK = 1161;
constexpr UINT IDC_OFFER_OFFERED = 1163;
constexpr UINT IDC_OFFER_PICK = 1165;
// The gift panel reuses 1101 and 1156, which are IDC_PICK_TARGET and IDC_PICK_AVAILABLE in the
// picking panels.
constexpr UINT IDC_GIFT_HEADER = 1101;
constexpr UINT IDC_GIFT_GOODS = 1156;
constexpr UINT IDC_GIFT_RESPONSE_LABEL = 1177;

// Negotiations over cells: the demand and counter-offer panels, the offer reply and the item
// list.
constexpr UINT IDD_NEGOTIATION_DEMAND = 175;
constexpr UINT IDD_OFFER_REPLY = 176;
constexpr UINT IDD_NEGOTIATION_OFFER = 177;
constexpr UINT IDD_ITEM_LIST = 178;
constexpr UINT IDC_NEGOTIATION_TEXT = 1180;
constexpr UINT IDC_NEGOTIATION_AVAILABLE = 1181;
constexpr UINT IDC_NEGOTIATION_CHOSEN = 1182;
constexpr UINT IDC_NEGOTIATION_UNITS = 1183;
constexpr UINT IDC_NEGOTIATION_PICK = 1184;
constexpr UINT IDC_NEGOTIATION_BACK = 1185;
constexpr UINT IDC_OFFER_REPLY_TEXT = 1186;
constexpr UINT IDC_OFFER_REPLY_GOODS = 1187;
constexpr UINT IDC_OFFER_REJECT = 1188;
constexpr UINT IDC_OFFER_COUNTER = 1189;
constexpr UINT IDC_OFFER_GO_THERE = 1190;
constexpr UINT IDC_NEGOTIATION_UNITS_LABEL = 1191;
// The counter-offer ids have no fixed distance from the demand's: the text is 12 higher (1180 and
// 1192), the available list 13 (1181 and 1194), the pick 14 (1184 and 1198). Each must be named,
// not computed.
constexpr UINT IDC_COUNTER_TEXT = 1192;
constexpr UINT IDC_COUNTER_PROPOSAL = 1193;
constexpr UINT IDC_COUNTER_AVAILABLE = 1194;
constexpr UINT IDC_COUNTER_CHOSEN = 1195;
constexpr UINT IDC_COUNTER_UNITS_LABEL = 1196;
constexpr UINT IDC_COUNTER_UNITS = 1197;
constexpr UINT IDC_COUNTER_PICK = 1198;
constexpr UINT IDC_COUNTER_BACK = 1199;
constexpr UINT IDC_ITEM_LIST_TEXT = 1200;
constexpr UINT IDC_ITEM_LIST_GOODS = 1201;

// Reserve bitmaps of the panels.
constexpr UINT IDB_RESERVE_POINTS = 154;
// Bitmaps and dialog templates are separate resource types in Win32, so 155 can be both this
// bitmap and IDD_TRADE_PAGE. 154 and 156 double up in the same way.
constexpr UINT IDB_RESERVE_SCRAP = 155;
constexpr UINT IDB_RESERVE_FOOD = 156;
constexpr UINT IDB_RESERVE_DIPLOMACY = 159;

// Move items (the caravan panel) and the cell treasury.
constexpr UINT IDD_CARAVAN = 154;
// The same numbers as IDC_TRADE_MAKE and IDC_TRADE_UNMAKE, in a different dialog.
constexpr UINT IDC_CARAVAN_MOVE = 3;  // "&Move ->"
constexpr UINT IDC_CARAVAN_STAY = 4;  // "<- &Stay"
constexpr UINT IDC_CARAVAN_ORIGIN = 1109;
constexpr UINT IDC_CARAVAN_DESTINATION = 1110;
constexpr UINT IDC_CARAVAN_OPERATORS = 1111;
constexpr UINT IDC_CARAVAN_AMOUNT = 1112;
constexpr UINT IDD_CELL_TREASURY = 172;
constexpr UINT IDC_TREASURY_CELL_LIST = 1170;
constexpr UINT IDC_TREASURY_AMOUNT = 1171;
constexpr UINT IDC_TREASURY_TO_TREASURY = 1172;
constexpr UINT IDC_TREASURY_TO_CELL = 1173;
constexpr UINT IDC_TREASURY_LIST = 1174;

// The attack notice.
constexpr UINT IDD_BATTLE = 152;
// The battle ids run from 1093 up to IDC_SPY_AGAIN at 1099, which this dialog could still use, as
// that control is in another one.
constexpr UINT IDC_BATTLE_GO_THERE = 1093;
constexpr UINT IDC_MIL_EVENT = 1094;
constexpr UINT IDC_MIL_INFO = 1095;
constexpr UINT IDC_BATTLE_FIGHT = 1096;
constexpr UINT IDC_BATTLE_WITHDRAW = 1097;
constexpr UINT IDC_BATTLE_NEGOTIATE = 1098;

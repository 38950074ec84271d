#pragma once
// The resource ids of the client's panels and dialogs: the dialog templates and their controls.
#include "platform/ui/WinDefs.h"

// Dialog templates.
constexpr UINT IDD_ABOUTBOX = 100;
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
constexpr UINT IDC_PREVIOUS_PAGE = 1128;
constexpr UINT IDC_PAGE_AREA = 1129;

// Advice.
constexpr UINT IDC_ADVICE_PICTURE = 1130;
constexpr UINT IDC_ADVICE_TEXT = 1131;
constexpr UINT IDC_ASK_ADVISOR = 1132;
constexpr UINT IDC_GO_THERE = 1134;

// Options.
constexpr UINT IDC_SOUND_EFFECTS = 1209;
constexpr UINT IDC_BACKGROUND_MUSIC = 1210;

// Encyclopedia pages.
constexpr UINT IDD_INFO_PAGE = 167;
constexpr UINT IDD_HELP_PAGE = 168;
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
constexpr UINT IDC_NEWSLETTER_LINE = 1211;  // the first of fourteen line statics

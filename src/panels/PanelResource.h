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

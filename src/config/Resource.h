#pragma once
// The resource ids of the server address program: its dialogs, their controls, its strings and
// its icon.
#include "platform/ui/WinDefs.h"

constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_DMCONFIG_DIALOG = 102;
constexpr UINT IDR_MAINFRAME = 129;  // the program's icon

constexpr UINT IDC_HOSTNAME = 1001;
constexpr UINT IDC_PORT = 1003;

// The system menu's About entry; the system menu takes ids below 0xF000 with the low four bits
// free.
constexpr UINT IDM_ABOUTBOX = 0x0010;

constexpr UINT IDS_ABOUTBOX = 101;
constexpr UINT IDS_HOSTNAME = 102;
constexpr UINT IDS_HOSTPORT = 103;
constexpr UINT IDS_INIT = 104;
constexpr UINT IDS_COMPANY = 105;
constexpr UINT IDS_LOCALHOST = 106;

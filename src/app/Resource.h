/*
 * Ties each of the client's string ids to its text in one constexpr table, where an id of the
 * framework's own, AFX_IDS_APP_TITLE, stands beside the client's.
 */
#pragma once
// The client's string resources: the document template's string and the names and defaults of
// its settings.
#include "platform/ui/CWinApp.h"

enum AppStringId : unsigned {
  IDR_MAINFRAME = 128,
  IDS_HOSTNAME = 1024,
  IDS_HOSTPORT = 1025,
  IDS_GAMENAME = 1026,
  IDS_ROOTDIR = 1027,
  IDS_LOCALHOST = 1028,
  IDS_INIT = 1030,
  IDS_COMPANY = 1031,
  IDS_OPTIONS = 1032,
  IDS_SFXVOLUME = 1033,
  IDS_SNDVOLUME = 1034,
};

struct AppString {
  unsigned id;
  const char* text;
};

// The newlines of the first text part seven fields told apart by position, so an empty field must
// keep its newline.
inline constexpr AppString kAppStrings[] = {
    {IDR_MAINFRAME, "Driftmantle\n\nDriftm\n\n\nDriftmantle.Document\nDriftm Document"},
    {IDS_HOSTNAME, "HostName"},
    {IDS_HOSTPORT, "HostPort"},
    {IDS_GAMENAME, "GameName"},
    {IDS_ROOTDIR, "RootDir"},
    {IDS_LOCALHOST, "localhost"},
    {IDS_INIT, "Init"},
    {IDS_COMPANY, "Belvo"},
    {IDS_OPTIONS, "Options"},
    {IDS_SFXVOLUME, "SfxVolume"},
    {IDS_SNDVOLUME, "SndVolume"},
    {AFX_IDS_APP_TITLE, "Driftmantle"},
};

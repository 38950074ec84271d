/*
 * Declines every command by default, so handling is left to overrides.
 */
#include "platform/ui/CCmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

BOOL CCmdTarget::OnCmdMsg(UINT, int, void*, void*) { return FALSE; }

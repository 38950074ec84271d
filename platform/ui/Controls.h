#pragma once
// Everything a dialog class and its template use: the dialog, data exchange, the templates'
// statements and the standard controls with their styles, messages and notifications.
#include "platform/ui/CBitmap.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"

#pragma once

// The toolkit of the plug-in's editor: frame, views, controls, drawing and bitmaps, over
// JUCE's components and graphics.

#include "BitmapResources.h"
#include "CBitmap.h"
#include "CColor.h"
#include "CControl.h"
#include "CControlListener.h"
#include "CDrawContext.h"
#include "CFontDesc.h"
#include "CFrame.h"
#include "CKickButton.h"
#include "CMovieBitmap.h"
#include "COffscreenContext.h"
#include "COnOffButton.h"
#include "COptionMenu.h"
#include "CParamDisplay.h"
#include "CPoint.h"
#include "CRect.h"
#include "CReferenceCounter.h"
#include "CTextEdit.h"
#include "CTooltipSupport.h"
#include "CView.h"
#include "CViewContainer.h"
#include "MouseEvents.h"
#include "VSTGUIEditorInterface.h"

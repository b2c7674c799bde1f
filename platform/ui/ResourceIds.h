#pragma once
// Command ids and dialog control ids shared by the library's code and its
// resource scripts, which #include this file. The resource compiler reads it
// too, so it holds nothing but comments and "#define NAME integer" lines.
// Hosts send these commands to a canvas view (WM_COMMAND) to edit the
// component a popup menu was shown for, or the canvas itself.

// ---- editing commands ---------------------------------------------------------
#define ID_COPY_AS_METAFILE             700
#define ID_COPY_AS_BITMAP               701
#define ID_PASTE_ALL                    777  // the action "PASTE.ALL"
#define ID_CLIP_RANGE                   800  // the action "CLIP.RANGE"
#define ID_CLIP_ALL                     801  // the action "CLIP.ALL"
#define ID_COLUMN_LEFT                  820  // the action "COL.LEFT"
#define ID_COLUMN_RIGHT                 830  // the action "COL.RIGHT"
#define ID_EDIT_CUT                     57712
#define ID_EDIT_COPY                    57713
#define ID_EDIT_PASTE                   57714
#define ID_TO_PREVIOUS                  57715  // one place back among the siblings
#define ID_TO_NEXT                      57716  // one place forward among the siblings
#define ID_SEND_TO_BACK                 57718
#define ID_BRING_TO_FRONT               57719
#define ID_PROPERTIES                   57720
#define ID_SAVE_AS_METAFILE             57721

// ---- zoom commands of the canvas view: one per zoom table entry, then in and out
#define ID_ZOOM_FIRST                   57728
#define ID_ZOOM_LAST                    57736
#define ID_ZOOM_IN                      57744
#define ID_ZOOM_OUT                     57745

// ---- dialog controls ------------------------------------------------------------
// Error report
#define IDC_EXCEPTION_TEXT              100
#define IDC_EXCEPTION_DETAIL            110
#define IDC_EXCEPTION_MORE              120

// The name field of the component and frame dialogs
#define IDC_COMPONENT_NAME              100

// Worksheet (canvas) properties
#define IDC_CANVAS_NAME                 100
#define IDC_CANVAS_GRID_DOTS            110
#define IDC_CANVAS_DOUBLE_BUFFERING     130
#define IDC_CANVAS_FAST_SCROLL_PANES    140
#define IDC_CANVAS_ANIMATE_TOOLTIPS     150
#define IDC_CANVAS_DRAG_ANALYSIS        151
#define IDC_CANVAS_PORTRAIT             200
#define IDC_CANVAS_LANDSCAPE            201

// The text field of the diagnostic text window
#define IDC_DEBUG_TEXT                  100

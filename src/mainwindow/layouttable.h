// The built-in layouts as data, layout n at index n - 1; the layout engine
// builds an arrangement from one.
//
// Bounds are written as expressions over the window's quantities: W (width),
// Hw (height), H (height less the bottom margin), W2, W3, H2, H3 (halves and
// thirds of W and H, rounded half to even), Pn.Left and the like (a panel
// built earlier), sn.Left (the splitter being placed). "2W3" is 2 * W3, and
// "div" is integer division. Tab codes: C Console, S Scripts, V Variables,
// VV Variable Viewer, H History, F Current Folder, F* Current Folder with the
// current-path panel on top, CP a tab of the current-path panel alone.
//
// A splitter reads: name, v (vertical bar) or h (horizontal bar); the panel
// it is placed by ("right of P0": along P0's right edge, P0 on its left side;
// "left of", "below", "above" likewise); its left or upper list and its right
// or lower list; its anchors; then sizes set after placing it.
//
// The anchors (T top, L left, R right, B bottom) stay as the layouts give
// them, part of each layout's description, but no control is moved by
// them: an arrangement follows the window's size in proportion
// (layoutfit.h), which keeps the tiling that edge anchors would break.
#pragma once

#include <vector>

struct TLayoutPanelDef {
    const char *tabs;
    const char *left;
    const char *top;
    const char *width;
    const char *height;
    const char *anchors;
};

struct TLayoutDef {
    std::vector<TLayoutPanelDef> panels;
    std::vector<const char *> splitters;
    std::vector<int> bottomPanels;
    std::vector<int> bottomSplitters;
};

// The layouts in order, LayoutCount of them.
const std::vector<TLayoutDef> &BuiltInLayouts();

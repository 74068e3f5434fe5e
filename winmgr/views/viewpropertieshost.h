// What the properties panel's view and panel pages need of the view windows: the tabs and status pane
// after a rename, the menu after a menu bar is chosen, the view laid out again, a band moved.
#pragma once

void InstallViewPropertyHost();

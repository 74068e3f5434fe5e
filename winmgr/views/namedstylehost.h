// What the style dialogs (resource/styles/dialogcatalogue_styles.h) ask of the views: whether the
// current view has selected objects and the style they share, giving them a style, and re-styling
// the objects of the current document's views that follow a style Define Style changed.
#pragma once

// Installs the answers; the view windows do so at start-up.
void InstallNamedStyleHost();

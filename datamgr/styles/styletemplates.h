// The program-wide named styles, made once from the templates in the program's resources, and a new
// document's own styles, which start with "Normal" from the settings.
#pragma once

#include "datamgr/styles/styleclasses.h"
#include "wintypes.h"

// The templates' record: its size and the offsets the checks of the table read.
inline constexpr DWORD kStyleTemplateSize = 178;
inline constexpr DWORD kStyleTemplateTextSize = 30;
inline constexpr DWORD kTemplateName = 0;
inline constexpr DWORD kTemplateDataFace = 30;
inline constexpr DWORD kTemplateDataSize = 60;
inline constexpr DWORD kTemplateLabelFace = 76;
inline constexpr DWORD kTemplateLabelSize = 106;
inline constexpr DWORD kTemplateParent = 176;

// The templates' bytes and their length, null when the program has none.
const BYTE* GetStyleTemplates(DWORD* length);
// A named style from one template: based on the template's parent in the program-wide styles.
void ConstructStyleFromTemplate(const BYTE* record, RStyleSheet* style);
// The program-wide styles from the templates (a template that cannot be made leaves an empty slot);
// null without memory.
RStyleArray* CreateProgramStyleArray();
// Makes the program-wide styles when there are none yet (and a place for them), then answers a new
// array of the document's styles holding "Normal"; null without memory.
RStyleArray* CreateDocumentStyleArray();

// Ids of the Form Assistant (resource/assistants/formassistant.rc).
#pragma once

#define IDD_FORM_ASSISTANT 32673

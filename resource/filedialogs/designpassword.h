// "Enter Velquist File Password" as the document side's design access check asks it.
#pragma once

// Installs the prompt at start-up.
void InstallDesignPasswordPrompt();

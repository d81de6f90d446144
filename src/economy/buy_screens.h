// Installs the purchase dialogs in the registries that open them: the coin, energy and premium
// purchases of the kit's counters and tips, and the lucky-coin purchase and its prompt.
#pragma once

void installBuyScreens();

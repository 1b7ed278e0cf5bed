#pragma once
// Registers every internal call of the generated list, in its order. Runs once during the runtime's
// start-up, before the root domain exists, so no managed code can run with the table incomplete.
void RegisterAllInternalCalls();

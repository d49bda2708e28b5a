#include "platform/process.hpp"
#include "standins/standins.hpp"

int main() { return payroll::platform::RunProgramMain([]() -> int { payroll::standins::RunPeriodSetup(); }); }

// Defines one global integer, set to zero, and nothing else.
int payroll_lib_anchor = 0;

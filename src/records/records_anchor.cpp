// Defines one global integer, set to zero, and nothing else.
int payroll_records_anchor = 0;

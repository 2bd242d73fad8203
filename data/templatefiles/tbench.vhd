-- quennarble template file
-- VHDL test-bench template.  The generator script "processproject.pl"
-- writes the project's test bench from this file: a line that holds only
-- a directive  --@ NAME  is replaced by the generated text of that name,
-- every other line is copied as it stands.
library IEEE;
use IEEE.std_logic_1164.all;

entity testbench is
end testbench;

architecture generated of testbench is
  type TStatus is (TB_ABORT, TB_ONCE, TB_DONE, TB_LOOPING);
--@ DECLARATIONS
begin
--@ DIAGRAMS
--@ CALLS
end generated;

-- A small ALU: add and logic operations.
library ieee;
use ieee.std_logic_1164.all;

entity alu is
  port (a, b : in std_logic_vector(7 downto 0);
        op   : in std_logic;
        y    : out std_logic_vector(7 downto 0));
end entity alu;

architecture rtl of alu is
  constant MASK : std_logic_vector(7 downto 0) := X"0F";
begin
  process (a, b, op)
  begin
    if op = '1' then
      y <= a and MASK;
    else
      y <= b or B"1010_0101";
    end if;
    report "alu ""done""" severity note;
  end process;
end architecture rtl;

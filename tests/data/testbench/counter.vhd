-- A 4-bit counter with a synchronous load and a registered output.
library IEEE;
use IEEE.std_logic_1164.all;
use IEEE.numeric_std.all;

entity counter is
  port (clk, load : in std_logic;
        din : in std_logic_vector(3 downto 0);
        q : out std_logic_vector(3 downto 0));
end counter;

architecture rtl of counter is
  signal r : unsigned(3 downto 0) := (others => '0');
begin
  process (clk)
  begin
    if rising_edge(clk) then
      if load = '1' then r <= unsigned(din);
      else r <= r + 1;
      end if;
    end if;
  end process;
  q <= std_logic_vector(r);
end rtl;

# Start-up: scripts print program data with Data::Dumper, keys in order.
use Data::Dumper;
$Data::Dumper::Sortkeys = 1;
1;

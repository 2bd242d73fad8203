# Evaluates the argument buffer as Perl code and leaves the value of its last
# statement, as text, in the return buffer.  A formula that does not compile
# or dies leaves the buffer empty and passes its message on.
package qor::formula;
no strict;
no warnings;

my $code = qor::GetPerlArgumentBuffer();
my $value = eval $code;
if ($@ ne '') {
    qor::SetPerlReturnBuffer('');
    die $@;
}
qor::SetPerlReturnBuffer(defined $value ? "$value" : '');
1;

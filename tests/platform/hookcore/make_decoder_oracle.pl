#!/usr/bin/perl
# Writes objdump's view of the first instructions of every export of the given PE files (and of
# every instruction of the given object files), for the decoder test to compare against.
#   make_decoder_oracle.pl <objdump> <output> <file>...
# Output: "@ <file>!<symbol>" starts a sequence; each following line is
# "<hex bytes>|<flags>|<objdump text>", flags "R" for a RIP-relative operand, "B" for a relative
# branch, "-" for neither.
use strict;
use warnings;
no warnings qw(portable);

my ($objdump, $output, @files) = @ARGV;
die "usage: $0 objdump output file...\n" unless defined $output && @files;
my $instructionsPerExport = 12;

sub disassemble
{
    my ($file) = @_;
    my (%index, @list);
    open(my $pipe, '-|', $objdump, '-d', '--insn-width=16', $file) or die "$objdump: $!\n";
    while (my $line = <$pipe>)
    {
        chomp $line;
        # "   2169d1000:\t48 83 ec 28   \tsub    $0x28,%rsp"
        next unless $line =~ /^\s*([0-9a-f]+):\t((?:[0-9a-f]{2} )+)\s*(?:\t(.*))?$/;
        my ($address, $bytes, $text) = (hex($1), $2, defined $3 ? $3 : '');
        $bytes =~ s/\s+$//;
        $text =~ s/\s+#.*$//;
        $text =~ s/\s+/ /g;
        $index{$address} = scalar @list;
        push @list, [$bytes, $text];
    }
    close($pipe);
    return (\%index, \@list);
}

# Prefix-only lines and undecodable bytes: objdump's idea of their length is not an instruction's.
sub usable
{
    my ($text) = @_;
    return 0 if $text eq '' || $text =~ /\(bad\)/;
    return 0 if $text =~ /^(?:rex(?:\.[WRXB]+)?|data16|addr32|[cdefgs]s|lock|rep[nez]*|bnd|notrack|xacquire|xrelease)\s*$/;
    return 0 if $text =~ /^\.byte/;
    return 1;
}

sub flags
{
    my ($text) = @_;
    my $flags = '';
    $flags .= 'R' if $text =~ /\(%[er]ip\)/;
    my @words = split(/ /, $text);
    shift @words while @words > 1 && $words[0] =~ /^(?:bnd|notrack|rex(?:\.[WRXB]+)?|data16|[cd]s|addr32)$/;
    my ($mnemonic, $operand) = ($words[0], $words[1] // '');
    $flags .= 'B' if $mnemonic =~ /^(?:j[a-z]+|call[wlq]?|loop[a-z]*|xbegin[wlq]?)$/
        && $mnemonic !~ /^(?:jmpf|ljmp)$/ && $operand ne '' && $operand !~ /^\*/;
    return $flags eq '' ? '-' : $flags;
}

sub emit
{
    my ($out, $label, $list, $start) = @_;
    my @lines;
    for (my $i = $start; $i < @$list && @lines < $instructionsPerExport; ++$i)
    {
        my ($bytes, $text) = @{$list->[$i]};
        last unless usable($text);
        # objdump folds an FWAIT into the x87 instruction after it; the processor runs it alone.
        if ($text =~ /^f/ && $bytes =~ /^9b (.+)$/)
        {
            my $rest = $1;
            push @lines, "9b|-|fwait";
            ($bytes, $text) = ($rest, "fn" . substr($text, 1));
        }
        push @lines, "$bytes|" . flags($text) . "|$text";
    }
    return unless @lines;
    print $out "@ $label\n", map { "$_\n" } @lines;
}

open(my $out, '>', "$output.tmp") or die "$output: $!\n";
for my $file (@files)
{
    my ($name) = $file =~ m{([^/]+)$};
    my ($index, $list) = disassemble($file);
    if ($file =~ /\.o(?:bj)?$/)
    {
        for (my $i = 0; $i < @$list; ++$i)
        {
            emit($out, "$name+$i", $list, $i) if $i % $instructionsPerExport == 0;
        }
        next;
    }
    my ($imageBase, %names, @exports) = (0);
    open(my $pipe, '-|', $objdump, '-p', $file) or die "$objdump: $!\n";
    my $inNames = 0;
    while (my $line = <$pipe>)
    {
        $imageBase = hex($1) if $line =~ /^ImageBase\s+([0-9a-f]+)/;
        push @exports, [$1, hex($2)] if $line =~ /^\s*\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-f]+) Export RVA/;
        $inNames = 1 if $line =~ /^\[Ordinal\/Name Pointer\] Table/;
        $inNames = 0 if $line =~ /^\s*$/;
        $names{$1} = $2 if $inNames && $line =~ /^\s*\[\s*(\d+)\] (\S+)/;
    }
    close($pipe);
    for my $export (@exports)
    {
        my ($ordinal, $rva) = @$export;
        my $start = $index->{$imageBase + $rva};
        next unless defined $start;
        emit($out, "$name!" . ($names{$ordinal} // "#$ordinal"), $list, $start);
    }
}
close($out);
rename("$output.tmp", $output) or die "$output: $!\n";

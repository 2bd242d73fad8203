* lines before the header are skipped
#H
SOURCE='HSPICE' VERSION='2003.03'
TITLE='* rc ladder'
SUBTITLE=''
TIME= '0'
ANALYSIS='Transient Analysis' SERIALNO='1'
ICWDTH='0' NODES='3'
#N 'A' 'B' 'C'
#C 0.0 3
 1.0:1 2.0:2
#C 1.0e-9 3
 4.0:1 5.0:2 6.0:3
#;

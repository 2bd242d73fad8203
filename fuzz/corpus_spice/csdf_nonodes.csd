* lines before the header are skipped
#H
SOURCE='HSPICE' VERSION='2003.03'
TITLE='* rc ladder'
SUBTITLE=''
TIME= '0'
ANALYSIS='Transient Analysis' SERIALNO='1'
ICWDTH='0'
#N
'A'
#C 0 1
1.0

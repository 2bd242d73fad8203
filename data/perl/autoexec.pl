# Start-up script: runs once after the main window is made, before a diagram
# or project named on the command line is loaded.  Put site commands here.
1;
